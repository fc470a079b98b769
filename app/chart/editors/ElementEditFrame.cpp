/*
 * Runs one edit of a user chart element from its first form to the stored result. The element's
 * ini form is the shared state: it is loaded from the chart, preset, changed by the forms in turn
 * and written back once at the end. ElementEditSequence decides after each confirmed form which
 * form and section come next, and runPanelSetupForms drives the forms meanwhile. The outcome tells
 * a stored edit from one that was cancelled, interrupted, refused by the chart or left without its
 * element.
 */
#include "ElementEditFrame.h"

#include "ChartIni.h"
#include "ChartServices.h"
#include "IChart.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "PanelSetupLoop.h"

#include <cstdio>
#include <utility>

const wchar_t* const kElementNotSavedMessage = L"The chart element could not be saved.";

namespace {

constexpr int kNotSavedBannerMs = 10000;
constexpr int kRedBanner = 3;

// Holds the application's resize lock while it lives: a size change waits for the edit, and
// one already waiting cancels it through the frame service.
class ResizeLockScope {
 public:
  // The parameter has been moved from by now and hides the member of the same name, hence
  // this->hold.
  explicit ResizeLockScope(std::function<void(bool)> hold) : hold(std::move(hold)) {
    if (this->hold) this->hold(true);
  }
  // Releases the lock on every way out of the edit, early returns included.
  ~ResizeLockScope() {
    if (hold) hold(false);
  }
  ResizeLockScope(const ResizeLockScope&) = delete;
  ResizeLockScope& operator=(const ResizeLockScope&) = delete;

 private:
  std::function<void(bool)> hold;
};

// Finished says only that the forms ran to their end; runElementEditor sorts out a failed store
// before it asks here.
ElementEditOutcome outcomeOf(PanelSetupEnd end) {
  switch (end) {
    case PanelSetupEnd::Finished:
      return ElementEditOutcome::Stored;
    case PanelSetupEnd::ScreenChanged:
      return ElementEditOutcome::ScreenChanged;
    case PanelSetupEnd::WindowClosed:
      return ElementEditOutcome::WindowClosed;
    case PanelSetupEnd::Cancelled:
    default:
      return ElementEditOutcome::Cancelled;
  }
}

}  // namespace

std::unique_ptr<CommonIniEditor> makeElementForm(ICommonAppContext* context,
                                                 const ElementFormField* fields, std::size_t count) {
  // The settings editor takes these arrays over and deletes them.
  auto* keys = new std::string[count];
  auto* labels = new std::string[count];
  auto* defaults = new std::string[count];
  auto* types = new CommonIniEditor::ValueType[count];
  for (std::size_t i = 0; i < count; ++i) {
    keys[i] = fields[i].key;
    labels[i] = fields[i].label;
    defaults[i] = fields[i].defaultValue;
    types[i] = fields[i].type;
  }
  return std::make_unique<IniEditor>(context, "", irr::s32(count), keys, labels, defaults, types,
                                     nullptr);
}

std::unique_ptr<CommonIniEditor> makeElementForm(ICommonAppContext* context,
                                                 const std::wstring& fieldTable) {
  return std::make_unique<IniEditor>(context, "", fieldTable, nullptr);
}

// The chart is written only in store(), so an edit that ends before its last form leaves the
// element as it was. Without chart services the members of app are empty: log lines then go to
// stderr, and the lock, the notice and the banner are skipped.
ElementEditOutcome runElementEditor(ICommonAppContext* context, IChart* chart, bool isNew,
                                    int index, const ChartPosition* position,
                                    ElementEditorForms editor) {
  if (!context || !chart || editor.forms.empty()) return ElementEditOutcome::Cancelled;
  ChartServices* services = chartServices(context);
  const ChartEditServices app = services ? services->getChartEditServices() : ChartEditServices();
  const auto log = [&app](const std::string& line) {
    if (app.log) {
      app.log(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  };
  const ResizeLockScope lock(app.holdResizes);

  IniFile ini;
  if (!isNew) {
    // Only user elements (negative indices) are edited; one deleted meanwhile is not made anew.
    IChartElement* element = index < 0 ? chart->getChartElement(index) : nullptr;
    if (!element) {
      log("User element " + std::to_string(index) + " is gone: its edit ends without storing");
      return ElementEditOutcome::ElementGone;
    }
    element->writeToIni(&ini);
    // The element is about to change: nothing may draw it from a cache.
    chart->deleteCache();
  }
  // The order matters: the presets come after the element's own values and can replace them, and a
  // given position then overrides the coordinates from both.
  if (editor.presetKeys) editor.presetKeys(ini, isNew);
  if (editor.usesPosition && position) {
    setIniCoordinate(ini, "", "Long", position->longitude);
    setIniCoordinate(ini, "", "Lat", position->latitude);
  }

  // Plain pointers for the frame; editor.forms still owns the forms and must outlive the loop.
  // Only editor.lists is moved out below.
  std::vector<CommonIniEditor*> forms;
  for (const std::unique_ptr<CommonIniEditor>& form : editor.forms) forms.push_back(form.get());
  ElementEditSequence sequence(std::move(editor.lists), log);
  bool stored = false;
  const auto store = [&] {
    if (editor.beforeStore) editor.beforeStore(ini);
    // The two calls report differently: adding succeeds with a non-zero result, replacing with
    // true.
    stored = isNew ? chart->addCustomChartElementFromIni(&ini) != 0
                   : chart->setCustomChartElementFromIni(&ini, index);
    if (stored) {
      if (app.onChartChanged) app.onChartChanged();
    } else if (app.showMessage) {
      app.showMessage(kElementNotSavedMessage, kRedBanner, kNotSavedBannerMs);
    }
  };

  // The first form is opened here, before the loop; the callback opens the later ones.
  forms.front()->edit(&ini);
  const PanelSetupEnd end = runPanelSetupForms(context, forms, app.loop, [&](std::size_t) {
    const ElementEditSequence::Step step = sequence.confirmed(ini);
    // A step to form 0 or past the last form counts as the end and stores. For an airspace, whose
    // forms are its own and one for vertices, a step to form 1 with section "2" reuses the vertex
    // form for the third vertex; the section is set first so that edit() works on that vertex.
    if (!step.finished && step.form > 0 && std::size_t(step.form) < forms.size()) {
      forms[std::size_t(step.form)]->setSection(step.section);
      forms[std::size_t(step.form)]->edit(&ini);
      return false;
    }
    store();
    // The edit ends even when the store failed; the user has seen the banner, and stored keeps the
    // result for the outcome.
    return true;
  });
  if (end == PanelSetupEnd::Finished && !stored) return ElementEditOutcome::NotStored;
  return outcomeOf(end);
}
