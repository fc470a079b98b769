#include "ProcedureWindow.h"

#include "GUI.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Skin.h"

#include <algorithm>

namespace {

// The margin of the intermediate button's text on each side, as a share of its width.
constexpr irr::f32 INTERMEDIATE_TEXT_MARGIN = 0.04f;
// The share of the check box's width its caption may take.
constexpr double CHECK_CAPTION_WIDTH = 0.9;

}  // namespace

template <typename T>
T* ProcedureWindow::find(const std::string& id, irr::gui::EGUI_ELEMENT_TYPE type) {
  irr::gui::IGUIElement* element = definition ? definition->getElement(id) : nullptr;
  // A widget of another kind is no widget of this id: the dialog would misuse it.
  if (!element || element->getType() != type) {
    missing.push_back(id);
    return nullptr;
  }
  return static_cast<T*>(element);
}

ProcedureWindow::ProcedureWindow(ICommonAppContext* context, bool portrait, Skin* skin) {
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!device) return;
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
  width = int(size.Width);
  height = int(size.Height);
  const irr::core::rect<irr::s32> whole(0, 0, width, height);
  window = env->addWindow(whole, false, L"", nullptr, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);

  definitionFile = portrait ? PORTRAIT_FILE : LANDSCAPE_FILE;
  IniFile ini;
  readIniWithAssetSupport(device->getFileSystem(), context->getPath(definitionFile).c_str(), ini);
  definition = std::make_unique<GUI>(env, ini, whole, window, false);

  using namespace irr::gui;
  cpos = find<IGUICheckBox>("cpos", EGUIET_CHECK_BOX);
  edest = find<IGUIEditBox>("edest", EGUIET_EDIT_BOX);
  ldest = find<IGUIListBox>("ldest", EGUIET_LIST_BOX);
  tdistbearing = find<IGUIStaticText>("tdistbearing", EGUIET_STATIC_TEXT);
  bcancel = find<IGUIButton>("bcancel", EGUIET_BUTTON);
  brecent = find<IGUIButton>("brecent", EGUIET_BUTTON);
  bnrst = find<IGUIButton>("bnrst", EGUIET_BUTTON);
  bdirect = find<IGUIButton>("bdirect", EGUIET_BUTTON);
  // Kept, whatever it is: nothing uses it.
  tprocedures = definition->getElement("tprocedures");
  lprocedures = find<IGUIListBox>("lprocedures", EGUIET_LIST_BOX);
  bhelp = find<IGUIButton>("bhelp", EGUIET_BUTTON);
  bnext = find<IGUIButton>("bnext", EGUIET_BUTTON);
  bintermediate = find<IGUIButton>("bintermediate", EGUIET_BUTTON);
  previewBox = definition->getSpecialRectangle("previewBox");

  IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  fitDistanceAndBearing(font);
  if (bintermediate) breakGUIElementText(bintermediate, font, INTERMEDIATE_TEXT_MARGIN, true, true);
  auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };
  if (bintermediate) bintermediate->setID(style("intermediateNormal"));
  if (bdirect) bdirect->setID(style("directNormal"));
  if (bcancel) bcancel->setID(style("cancellation"));
  if (bnext) bnext->setID(style("confirmation"));
  for (IGUIListBox* list : {ldest, lprocedures}) {
    if (list) list->setItemHeight(context->getRecommendedButtonHeight());
  }
  window->setDraggable(false);
  window->setVisible(false);
  if (cpos) {
    const irr::u32 captionWidth =
        irr::u32(CHECK_CAPTION_WIDTH * double(cpos->getRelativePosition().getWidth()));
    cpos->setText(makeWordWrappedText(cpos->getText(), captionWidth, font, true, true).c_str());
  }
}

void ProcedureWindow::fitDistanceAndBearing(irr::gui::IGUIFont* font) {
  // Distance and bearing are two lines. Where the definition gives them less room than that
  // in this screen's font, the text takes the rest from the bottom of the list above it, so
  // neither line is cut at any screen size.
  if (!tdistbearing || !ldest || !font) return;
  const irr::s32 need = 2 * irr::s32(font->getDimension(L"Ag").Height) + 2;
  irr::core::rect<irr::s32> text = tdistbearing->getRelativePosition();
  irr::core::rect<irr::s32> list = ldest->getRelativePosition();
  const irr::s32 missing = need - text.getHeight();
  if (missing <= 0 || tdistbearing->getParent() != ldest->getParent() ||
      list.LowerRightCorner.Y > text.UpperLeftCorner.Y)
    return;
  const irr::s32 take = std::min(missing, list.getHeight() / 2);
  text.UpperLeftCorner.Y -= take;
  list.LowerRightCorner.Y -= take;
  tdistbearing->setRelativePosition(text);
  ldest->setRelativePosition(list);
}

ProcedureWindow::~ProcedureWindow() {
  // The definition's widgets first, while their window is still there.
  definition.reset();
  if (window) window->remove();
}
