/*
 * Lets the user browse the sections of an IniFile as if their slash-separated names were paths,
 * and open, save, move, delete, import or export them. fillList turns the sections below
 * currentPrefix into rows and keeps entries parallel to those rows, so a row index from an event
 * finds its section. OnEvent handles buttons, list taps and Yes/No answers, while typed names for
 * moves and new folders come back through NameEditCallback. Edits go straight into the shared
 * IniFile and set iniDirty; finish reports the outcome to the callback once and removes the
 * dialog.
 */
#include "LoadSaveSettingsDialog.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulGUIImage.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "ConstantLanguagePhrases.h"
#include "EmptyGUIElement.h"
#include "GUI.h"
#include "IItemSelectIconSource.h"
#include "IniFile.h"
#include "IniIterator.h"
#include "IrrCompat.h"
#include "ItemSelectElement.h"
#include "StringUtils.h"
#include "Timing.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>

#include <map>
#include <set>

using namespace irr;
using namespace irr::gui;

namespace {

// Built-in texts, used as the default language and as the fallback passed with each lookup. A key
// is the class prefix plus the short name given to phrase(), so renaming one side alone loses the
// text.
const ConstantLanguagePhrases loadSavePhrases = {
    {L"LoadSaveSettingsDialog::IMPORT",
     L"Importing from: %s\nImporting may overwrite existing data. Do you wish to continue?"},
    {L"LoadSaveSettingsDialog::EXPORT", L"Exporting to: %s\nDo you wish to continue?"},
    {L"LoadSaveSettingsDialog::DELETE", L"Do you really want to delete the following item?:\n%s"},
    {L"LoadSaveSettingsDialog::DELETE_ALL",
     L"Do you really want to delete all items?\nPerhaps it is a good idea to press \"No\" and to "
     L"create a backup first!"},
    {L"LoadSaveSettingsDialog::OVERWRITE", L"%s already exists.\nDo you want to overwrite this item?"},
    {L"LoadSaveSettingsDialog::INVALID_SELECTION", L"Error: Invalid filename."},
    {L"LoadSaveSettingsDialog::NOT_AVAILABLE", L"Error: Selected name not available."},
    {L"LoadSaveSettingsDialog::YES", L"Yes"},
    {L"LoadSaveSettingsDialog::NO", L"No"},
    {L"LoadSaveSettingsDialog::NEW_DIRECTORY",
     L"Please enter the name of the new directory:\nHint: Empty directories will not persist."},
    {L"LoadSaveSettingsDialog::OK", L"Ok"},
    {L"LoadSaveSettingsDialog::CANCEL", L"Close"},
    {L"LoadSaveSettingsDialog::RENAME", L"Please choose a new name/location:"},
    {L"LoadSaveSettingsDialog::BAD_CHAR_SEQUENCE", L"Error: Bad character sequence in name."},
    {L"LoadSaveSettingsDialog::EMPTY_NAMES", L"Error: Empty names are not possible."},
    {L"LoadSaveSettingsDialog::OPEN_BUTTON", L"Open"},
    {L"LoadSaveSettingsDialog::SAVE_BUTTON", L"Save"},
    {L"LoadSaveSettingsDialog::IMPORT_BUTTON", L"Import"},
    {L"LoadSaveSettingsDialog::EXPORT_BUTTON", L"Export"},
    {L"LoadSaveSettingsDialog::DELETE_ALL_BUTTON", L"Delete All"},
    {L"LoadSaveSettingsDialog::NEW_DIRECTORY_BUTTON", L"Create Folder"},
    {L"LoadSaveSettingsDialog::EXPORT_FAILED", L"Error: The file could not be written."}};

// Window layout with positions as fractions of the window. The ids have to match the getElement
// calls in the constructor. Most texts here are placeholders that setLanguage or the title
// replaces, and slist only reserves the area where fillList puts the list.
const char* const guiCodeString =
    "EleCount=10\nRatio=1\n"
    "[E0]\nId=ttitle\nType=Text\nRect=0.015625,0.015625,0.984375,0.078125\nText=Title\n"
    "HAlign=Center\nVAlign=Center\nVisibilityDomain=0\n"
    "[E1]\nId=bcancel\nType=Button\nRect=0.015625,0.921875,0.328125,0.984375\nText=Cancel\n"
    "VisibilityDomain=0\n"
    "[E2]\nId=bsaveload\nType=Button\nRect=0.671875,0.921875,0.984375,0.984375\nText=Save\n"
    "VisibilityDomain=0\n"
    "[E3]\nId=bcreatefolder\nType=Button\nRect=0.765625,0.1875,0.984375,0.25\n"
    "Text=Create\\ Folder\nVisibilityDomain=0\n"
    "[E4]\nId=bimport\nType=Button\nRect=0.015625,0.1875,0.234375,0.25\nText=Import\n"
    "VisibilityDomain=0\n"
    "[E5]\nId=bexport\nType=Button\nRect=0.265625,0.1875,0.484375,0.25\nText=Export\n"
    "VisibilityDomain=0\n"
    "[E6]\nId=bdeleteall\nType=Button\nRect=0.515625,0.1875,0.734375,0.25\nText=Delete\\ All\n"
    "VisibilityDomain=0\n"
    "[E7]\nId=eName\nType=EditBox\nRect=0.015625,0.09375,0.984375,0.15625\nHAlign=Left\n"
    "VAlign=Center\nDefault=\nEditType=STRING_EDIT\nVisibilityDomain=0\n"
    "[E8]\nId=slist\nType=SpecialRectangle\nRect=0.015625,0.265625,0.984375,0.90625\n"
    "VisibilityDomain=0\n"
    "[E9]\nId=bload\nType=Button\nRect=0.34375,0.921875,0.65625,0.984375\nText=Open\n"
    "HAlign=Center\nVAlign=Center\nVisibilityDomain=0\n";

const std::string importExportFilter = ".*\\.ini";

bool isPrefixEqual(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The size test has to come first: for a string shorter than the suffix the unsigned subtraction
// would wrap and compare would throw.
bool isSuffixEqual(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Refuses "..", NUL and newline anywhere in the name. With slashAllowed a path such as "/a/b"
// passes but "/a//b" does not, since an empty folder name would result; without it a single slash
// is enough to refuse.
bool hasBadSequence(const std::string& name, bool slashAllowed) {
  return name.find("..") != std::string::npos || name.find('\0') != std::string::npos ||
         name.find('\n') != std::string::npos ||
         (slashAllowed ? name.find("//") != std::string::npos : name.find('/') != std::string::npos);
}

core::rect<s32> screenRect(IrrlichtDevice* device) {
  const core::dimension2d<u32> s = device->getVideoDriver()->getScreenSize();
  return core::rect<s32>(0, 0, s32(s.Width), s32(s.Height));
}

}  // namespace

LoadSaveSettingsDialog::LoadSaveSettingsDialog(
    ILoadSaveSettingsCallback* cbk, IrrlichtDevice* device, Drawer2D* drawer, IniFile* ini,
    const wchar_t* title, Capabilities caps, s32 defaultAggId, s32 noBorderAggId,
    s32 invisibleAggId, s32 regularAggId, IItemSelectIconSource* iconsource,
    const char* exportPathArg, bool isModal, s32 deleteId, s32 renameId,
    const wchar_t* defaultFileName, const IndicationFunction* indication)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(),
                  device->getGUIEnvironment()->getRootGUIElement(), -1, screenRect(device)),
      device(device),
      ini(ini),
      cbk(cbk),
      defaultAggId(defaultAggId),
      invisibleAggId(invisibleAggId),
      regularAggId(regularAggId),
      noBorderAggId(noBorderAggId),
      drawer(drawer),
      deleteId(deleteId),
      renameId(renameId),
      caps(caps),
      iconsource(iconsource) {
  // Without an export path the import and export buttons are hidden further down. A given path
  // gets the extension only when it lacks it: "backup" becomes "backup.ini", while "backup.ini"
  // stays as it is.
  if (exportPathArg) {
    exportPath = exportPathArg;
    if (!isSuffixEqual(exportPath, ".ini")) exportPath += ".ini";
  } else {
    exportPath = "data.ini";
  }
  if (iconsource) {
    folderIcon = iconsource->getFolderIcon();
    // One made-up item with an .ini name fetches the icon that all section rows share. Without an
    // icon source both icons are left alone and the rows depend on the check in addRowToList.
    IItemOrganizer::Item dummyItem;
    dummyItem.relativePath = "settings.ini";
    settingsIcon = iconsource->getItemIcon(dummyItem);
  }
  // Both a null pointer and an empty std::function lead to the identity function, so addRowToList
  // can call calculateIndication without testing it.
  calculateIndication =
      indication && *indication
          ? *indication
          : IndicationFunction([](const std::wstring& s, IniFile*, const std::string&) { return s; });

  IniFile definition;
  definition.setFromString(guiCodeString);
  win = addWindowForRatio(Environment, definition, screenRect(device), isModal, this, -1);
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  win->setDraggable(false);
  // The rectangle starts at 0,0 because the elements are children of the window and are placed
  // relative to it, not to the screen.
  gui = new GUI(Environment, definition,
                core::rect<s32>(0, 0, win->getRelativePosition().getWidth(),
                                win->getRelativePosition().getHeight()),
                win, true);
  ettitle = static_cast<IGUIStaticText*>(gui->getElement("ttitle"));
  if (ettitle) ettitle->setText(title ? title : L"");
  ebcancel = static_cast<IGUIButton*>(gui->getElement("bcancel"));
  ebsaveload = static_cast<IGUIButton*>(gui->getElement("bsaveload"));
  ebcreatefolder = static_cast<IGUIButton*>(gui->getElement("bcreatefolder"));
  ebimport = static_cast<IGUIButton*>(gui->getElement("bimport"));
  ebexport = static_cast<IGUIButton*>(gui->getElement("bexport"));
  ebimport->setVisible(exportPathArg != nullptr);
  ebexport->setVisible(exportPathArg != nullptr);
  ebdeleteall = static_cast<IGUIButton*>(gui->getElement("bdeleteall"));
  eeName = static_cast<IGUIEditBox*>(gui->getElement("eName"));
  ebload = static_cast<IGUIButton*>(gui->getElement("bload"));
  ebload->setVisible(caps == OPEN_AND_SAVE);
  slist = gui->getSpecialRectangle("slist");

  // fillList needs the window, the name box, the list area, the icons and calculateIndication, so
  // it comes after all of them. setLanguage needs the button pointers and sets phrases, which
  // every later question or error box reads.
  fillList(defaultFileName);
  setLanguage(&loadSavePhrases);
  nameCbk = new NameEditCallback(this);
  lastSelectionChange = 0.0;
  // Gives up the creation reference. From here on the parent's reference keeps the dialog alive,
  // so removing it from the tree can delete it; finish relies on this.
  drop();  // the GUI tree holds it
}

// Clears the flag shared with the import/export callback. The callback holds its own shared_ptr to
// it, so it can still read the flag after the dialog is gone and return before using the dead
// pointer.
LoadSaveSettingsDialog::~LoadSaveSettingsDialog() {
  *alive = false;
  delete gui;
  delete nameCbk;
}

const std::wstring& LoadSaveSettingsDialog::phrase(const wchar_t* name) const {
  return phrases->getPhrase(std::wstring(L"LoadSaveSettingsDialog::") + name, &loadSavePhrases);
}

// Same lookup as above, but hands over one replacement for the %s in texts such as OVERWRITE and
// DELETE.
std::wstring LoadSaveSettingsDialog::phrase(const wchar_t* name,
                                            const std::wstring& replacement) const {
  return phrases->getPhrase(std::wstring(L"LoadSaveSettingsDialog::") + name, {replacement},
                            &loadSavePhrases);
}

// Null selects the built-in texts. Only the pointer is stored, so the phrases must outlive the
// dialog or be replaced first. Boxes that are already open, the title and the list rows keep their
// text.
void LoadSaveSettingsDialog::setLanguage(const ILanguagePhrases* newPhrases) {
  phrases = newPhrases ? newPhrases : &loadSavePhrases;
  // This button opens only in a dialog with caps OPEN; with SAVE and OPEN_AND_SAVE it saves,
  // matching the argument OnEvent passes to openOrSave.
  ebsaveload->setText(phrase(caps == OPEN ? L"OPEN_BUTTON" : L"SAVE_BUTTON").c_str());
  ebload->setText(phrase(L"OPEN_BUTTON").c_str());
  ebcancel->setText(phrase(L"CANCEL").c_str());
  ebimport->setText(phrase(L"IMPORT_BUTTON").c_str());
  ebexport->setText(phrase(L"EXPORT_BUTTON").c_str());
  ebdeleteall->setText(phrase(L"DELETE_ALL_BUTTON").c_str());
  ebcreatefolder->setText(phrase(L"NEW_DIRECTORY_BUTTON").c_str());
}

// An empty function is ignored and the current one stays. Rows already built keep their text until
// the next fillList.
void LoadSaveSettingsDialog::setIndicationOverideFunction(const IndicationFunction& function) {
  if (function) calculateIndication = function;
}

IGUIButton* LoadSaveSettingsDialog::getButton(const std::string& id) const {
  return static_cast<IGUIButton*>(gui->getElement(id));
}

// Returns the pending Yes/No question, or null if there is none. OnEvent resets these pointers
// when an answer arrives.
CMBox* LoadSaveSettingsDialog::getOpenQuestion() const {
  if (bDeleteAll) return bDeleteAll;
  if (bDeleteOne) return bDeleteOne;
  if (bOverwrite) return bOverwrite;
  return bMoveOverwrite;
}

// Rebuilds the list for currentPrefix and puts name into the edit box, where null clears it. Each
// push to entries is paired with one addRowToList call; breaking that pairing would make clicks
// act on the wrong section. It removes the old list element, so it must not run while that list is
// still handling an event.
void LoadSaveSettingsDialog::fillList(const wchar_t* name) {
  lastSelected = -1;
  if (settingsList) settingsList->remove();
  settingsList = new AggregateGUIElement(Environment, 1.f, 1.f, 1.f, 1.f, false, false, true, {},
                                         {}, false, regularAggId, nullptr, win, slist);
  entries.clear();
  entries.reserve(ini->data.size() + 1);
  eeName->setText(name ? name : L"");
  // Inside a folder the first row leads to the parent: from "/a/b" it stores "/a", and from "/a"
  // it stores the empty prefix, which is the root. It gets no buttons, so it can be neither moved
  // nor deleted.
  if (!currentPrefix.empty()) {
    const size_t lastSlash = currentPrefix.rfind('/');
    entries.push_back({currentPrefix.substr(0, lastSlash), true});
    addRowToList(folderIcon, "..", false);
  }
  // The trailing slash keeps folder "/a" from also matching "/ab/x". At the root the prefix is
  // just "/", so sections whose name lacks a leading slash are not listed.
  const std::string prefixWithSlash = currentPrefix + "/";
  std::set<std::string> addedFolders;
  IniIterator* it = ini->createNewIterator();
  for (; it->isSectionAvail(); it->gotoNextSection()) {
    const std::string& s = it->getCurrentSection();
    if (!isPrefixEqual(s, prefixWithSlash)) continue;
    // With currentPrefix "/a" and section "/a/b/c", start is 3 and nextSlash is 4, which gives
    // folder "/a/b" with the label "b". Without a further slash the section itself is the entry.
    const size_t start = currentPrefix.size() + 1;
    const size_t nextSlash = s.find('/', start);
    if (nextSlash == std::string::npos) {
      entries.push_back({s, false});
      addRowToList(settingsIcon, s.substr(start), true);
    } else {
      const std::string folderPath = s.substr(0, nextSlash);
      // Folders exist only as parts of section names, so several sections can yield the same one;
      // the set lets the first of them add the row.
      if (addedFolders.insert(folderPath).second) {
        entries.push_back({folderPath, true});
        addRowToList(folderIcon, s.substr(start, nextSlash - start), true);
      }
    }
  }
  delete it;
}

// Builds a row of six cells: spacer, icon, spacer, text, move, delete. OnEvent finds the two
// buttons by their positions 4 and 5, so missing icons and buttons are replaced by spacers instead
// of being left out.
void LoadSaveSettingsDialog::addRowToList(video::ITexture* fittingIcon,
                                          const std::string& indication, bool createButtons) {
  IGUIEnvironment* env = Environment;
  auto spacer = [env, this](f32 space, f32 ratio = 1.f, bool keep = false) {
    return new EmptyGUIElement(env, space, ratio, keep, false, defaultAggId, nullptr, nullptr,
                               core::rect<s32>());
  };
  AggregateGUIElement* row = new AggregateGUIElement(env, 0.15f, 1.f, 0.15f, 1.f, false, true,
                                                     false, {}, {}, true, noBorderAggId, nullptr,
                                                     nullptr, core::rect<s32>());
  row->addSubElement(spacer(0.025f));
  if (fittingIcon) {
    AggregateGUIElement* cell = new AggregateGUIElement(env, 0.2f, 1.f, 0.2f, 1.f, false, false,
                                                        false, {}, {}, false, invisibleAggId,
                                                        nullptr, nullptr, core::rect<s32>());
    cell->addSubElement(spacer(0.1f));
    cell->addSubElement(new BeautifulGUIImage(drawer, fittingIcon, env, 0.9f, true, defaultAggId));
    cell->addSubElement(spacer(0.1f));
    row->addSubElement(cell);
  } else {
    row->addSubElement(spacer(0.2f));
  }
  row->addSubElement(spacer(0.025f));
  // Builds the full section name just as sectionFor does, because the indication function receives
  // it along with the IniFile and the visible label.
  const std::string section =
      (!indication.empty() && indication[0] == '/') ? currentPrefix + indication
                                                    : currentPrefix + "/" + indication;
  IGUISkin* skin = env->getSkin();
  const std::wstring text = calculateIndication(convertUtf8ToWString(indication), ini, section);
  row->addSubElement(new BeautifulGUIText(
      text.c_str(), skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0), 0.f,
      nullptr, false, true, env, 1.3f, -1, 1.f));
  // The first pass makes the move button and the second the delete button. A negative id means a
  // fixed text label; otherwise the label is empty and the button carries the caller's id.
  for (int k = 0; k < 2; k++) {
    const s32 id = k == 0 ? renameId : deleteId;
    if (createButtons) {
      IGUIButton* b = env->addButton(core::rect<s32>(), nullptr, id,
                                     id < 0 ? (k == 0 ? L"Move" : L"Delete") : L"", nullptr);
      row->addSubElement(new AggregatableGUIElementAdapter(env, 0.2f, 1.75f, false, b, false,
                                                           defaultAggId, nullptr, nullptr,
                                                           core::rect<s32>()));
    } else {
      row->addSubElement(spacer(0.2f, 1.75f, true));
    }
  }
  settingsList->addSubElement(row);
}

// A leading slash does not mean the root: inside "/a" both "x" and "/x" give "/a/x".
std::string LoadSaveSettingsDialog::sectionFor(const std::string& name) const {
  return (!name.empty() && name[0] == '/') ? currentPrefix + name : currentPrefix + "/" + name;
}

// Being a child of the dialog, the box reports its answer to OnEvent. The caller has to store the
// returned pointer in the matching member, since that is how OnEvent tells the questions apart.
CMBox* LoadSaveSettingsDialog::question(const std::wstring& text, f32 size) {
  CMBox* box = new CMBox(device, text, size, size, phrase(L"YES").c_str(), phrase(L"NO").c_str(),
                         -1, -1, true, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
  addChild(box);
  return box;
}

void LoadSaveSettingsDialog::errorBox(const wchar_t* name) {
  new CMBox(device, phrase(name), 0.75f, 0.75f, phrase(L"OK").c_str(), nullptr, -1, -1, true,
            EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
}

// Used by NameEditCallback for rejected names. Unlike errorBox, it takes a fixed button label
// rather than the translated one.
void LoadSaveSettingsDialog::refusal(const wchar_t* name) {
  new CMBox(device, phrase(name), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, EGUIA_UPPERLEFT,
            EGUIA_UPPERLEFT);
}

// The finished flag lets only the first outcome through to the callback. Cancelling does not undo
// earlier edits of the IniFile; iniDirty tells the callback about them.
void LoadSaveSettingsDialog::finish(ILoadSaveSettingsCallback::Action action, const char* name) {
  if (finished) return;
  finished = true;
  // The extra reference keeps the object valid through the callback and remove(). The final drop()
  // may delete it, so callers must return without touching members after finish.
  grab();
  setVisible(false);
  cbk->OnResult(this, ini, action, name, iniDirty);
  remove();
  drop();
}

// Checks the typed name, then whether its section exists: opening needs it, and saving over it
// needs a Yes first. No settings are read or written here; the callback only gets the action and
// the full section name.
void LoadSaveSettingsDialog::openOrSave(bool open) {
  const std::string name = convertWStringToUtf8String(eeName->getText());
  if (name.empty() || name.find("..") != std::string::npos || name.back() == '/') {
    errorBox(L"INVALID_SELECTION");
    return;
  }
  if (name.find("//") != std::string::npos || name.find('\0') != std::string::npos ||
      name.find('\n') != std::string::npos) {
    errorBox(L"BAD_CHAR_SEQUENCE");
    return;
  }
  const std::string section = sectionFor(name);
  if (ini->isSectionAvailable(section)) {
    if (!open) {
      // Nothing but the question is remembered. The Yes branch in OnEvent works out the section
      // from the edit box again and then finishes.
      bOverwrite = question(phrase(L"OVERWRITE", convertUtf8ToWString(section)), 0.9f);
      return;
    }
  } else if (open) {
    errorBox(L"NOT_AVAILABLE");
    return;
  }
  finish(open ? ILoadSaveSettingsCallback::LOAD : ILoadSaveSettingsCallback::SAVE,
         section.c_str());
}

// Takes all sources out before writing any target, because a target can also be a source. Moving
// folder "/a" to "/a/z" turns "/a/x" into "/a/z/x"; in a single pass that could overwrite an
// existing "/a/z/x" before it was moved on to "/a/z/z/x".
void LoadSaveSettingsDialog::moveSections(const std::vector<std::pair<std::string, std::string>>& moves) {
  std::vector<std::pair<std::string, IniFile::KeyMap>> moved;
  for (const auto& m : moves) {
    moved.push_back({m.second, ini->getSection(m.first)});
    ini->removeSection(m.first);
  }
  for (auto& m : moved) {
    // Clears an existing target so that none of its old keys remain beside the moved ones.
    ini->removeSection(m.first);
    ini->setSection(m.first, m.second);
  }
  if (!moves.empty()) iniDirty = true;
  fillList(nullptr);
}

// Merges value by value: keys present in both files take the imported value, and other existing
// keys stay. Section names are used as they are in the file, not placed below currentPrefix, and
// iniDirty is set only if at least one value came in.
void LoadSaveSettingsDialog::importFile(const std::string& path) {
  IniFile imported(path);
  IniIterator* it = imported.createNewIterator();
  for (; it->isSectionAvail(); it->gotoNextSection()) {
    for (; it->isValueAvail(); it->gotoNextValue()) {
      ini->set(it->getCurrentSection(), it->getCurrentKey(), it->getCurrentValue());
      iniDirty = true;
    }
  }
  delete it;
  fillList(nullptr);
}

// Writes the whole IniFile, whatever folder is shown, and reports only a failure.
void LoadSaveSettingsDialog::exportFile(const std::string& path) {
  if (!ini->save(path)) errorBox(L"EXPORT_FAILED");
}

bool LoadSaveSettingsDialog::OnEvent(const SEvent& event) {
  // Key events that reach the dialog stop here. The back key cancels when released, not when
  // pressed.
  if (event.EventType == EET_KEY_INPUT_EVENT) {
    if (event.KeyInput.Key == compat::KEY_BROWSER_BACK && !event.KeyInput.PressedDown)
      finish(ILoadSaveSettingsCallback::CANCEL, nullptr);
    return true;
  }
  if (event.EventType != EET_GUI_EVENT) return IGUIElement::OnEvent(event);
  IGUIElement* caller = event.GUIEvent.Caller;
  switch (event.GUIEvent.EventType) {
    case EGET_BUTTON_CLICKED: {
      if (caller == ebcancel) {
        finish(ILoadSaveSettingsCallback::CANCEL, nullptr);
        return true;
      }
      if (caller == ebsaveload) {
        openOrSave(caps == OPEN);
        return true;
      }
      if (caller == ebload) {
        openOrSave(true);
        return true;
      }
      if (caller == ebimport || caller == ebexport) {
        const bool save = caller == ebexport;
        // The file chooser can answer after this dialog is gone, so the lambda captures a copy of
        // the flag next to the raw this pointer and tests it first. An action that does not fit
        // the button, such as cancelling, does nothing.
        std::shared_ptr<bool> stillHere = alive;
        createItemSelectElement(
            device, drawer, exportPath, regularAggId, noBorderAggId, invisibleAggId, -1, save,
            [this, save, stillHere](IItemSelectCallback::Action action, IItemOrganizer::Item*,
                                    const std::string& path, ItemSelectElement*, IItemOrganizer*) {
              if (!*stillHere) return;
              if (save && action == IItemSelectCallback::SAVE) exportFile(path);
              if (!save && action == IItemSelectCallback::OPEN) importFile(path);
            },
            iconsource, 0.98f, 0.98f, phrases, true,
            std::regex(importExportFilter, std::regex::ECMAScript));
        return true;
      }
      if (caller == ebdeleteall) {
        bDeleteAll = question(phrase(L"DELETE_ALL"), 0.9f);
        return true;
      }
      if (caller == ebcreatefolder) {
        bNewDir = new EditBoxDialog(nameCbk, device, phrase(L"NEW_DIRECTORY").c_str(),
                                    phrase(L"OK").c_str(), phrase(L"CANCEL").c_str(), L"", true,
                                    false, L'\u00B7');
        addChild(bNewDir);
        return true;
      }
      // The click may belong to a row button. Rows are compared by pointer, and the index found is
      // kept until the rename or delete box is answered.
      if (settingsList) {
        for (u32 i = 0; i < settingsList->getSubElementCount() && i < entries.size(); i++) {
          IAggregatableGUIElement* row = settingsList->getSubElement(i);
          AggregateGUIElement* rowAgg = dynamic_cast<AggregateGUIElement*>(row);
          if (!rowAgg || rowAgg->getSubElementCount() < 6) continue;
          IGUIElement* move = getFirstGUIElementChild(rowAgg->getSubElement(4));
          IGUIElement* del = getFirstGUIElementChild(rowAgg->getSubElement(5));
          if (move && caller == move) {
            renameIndex = s32(i);
            // The box is prefilled with the full path, so the answer is taken as a path from the
            // root and can move the entry to another folder.
            bRename = new EditBoxDialog(nameCbk, device, phrase(L"RENAME").c_str(),
                                        phrase(L"OK").c_str(), phrase(L"CANCEL").c_str(),
                                        convertUtf8ToWString(entries[i].path).c_str(), true,
                                        false, L'\u00B7');
            addChild(bRename);
            return true;
          }
          if (del && caller == del) {
            deleteIndex = s32(i);
            bDeleteOne = question(phrase(L"DELETE", convertUtf8ToWString(entries[i].path)), 0.75f);
            return true;
          }
        }
      }
      break;
    }
    case EGET_MESSAGEBOX_YES:
      if (bDeleteAll && caller == bDeleteAll) {
        bDeleteAll = nullptr;
        iniDirty = true;
        // Drops every section, including those outside the folder shown.
        ini->data.clear();
        fillList(nullptr);
        return true;
      }
      if (bDeleteOne && caller == bDeleteOne) {
        bDeleteOne = nullptr;
        if (deleteIndex >= 0 && size_t(deleteIndex) < entries.size()) {
          const ListEntry e = entries[deleteIndex];
          iniDirty = true;
          if (e.isFolder) {
            // The slash again limits the match to the folder's contents: deleting "/a" leaves
            // "/ab/x" alone. Since erase returns the next iterator, the loop advances only when
            // nothing was erased.
            const std::string below = e.path + "/";
            for (auto it = ini->data.begin(); it != ini->data.end();)
              it = isPrefixEqual(it->first, below) ? ini->data.erase(it) : std::next(it);
          } else {
            ini->removeSection(e.path);
          }
          fillList(nullptr);
        }
        return true;
      }
      if (bOverwrite && caller == bOverwrite) {
        bOverwrite = nullptr;
        const std::string section =
            sectionFor(convertWStringToUtf8String(eeName->getText()));
        finish(ILoadSaveSettingsCallback::SAVE, section.c_str());
        return true;
      }
      if (bMoveOverwrite && caller == bMoveOverwrite) {
        bMoveOverwrite = nullptr;
        std::vector<std::pair<std::string, std::string>> moves;
        // Emptying pendingMoves before the move leaves no stale list behind for a later question.
        moves.swap(pendingMoves);
        moveSections(moves);
        return true;
      }
      break;
    case EGET_MESSAGEBOX_NO:
      if (caller && (caller == bDeleteAll || caller == bOverwrite || caller == bDeleteOne ||
                     caller == bMoveOverwrite)) {
        // A No to any of the questions forgets them all, together with the moves that were waiting
        // for it.
        bDeleteAll = bOverwrite = bDeleteOne = bMoveOverwrite = nullptr;
        pendingMoves.clear();
      }
      break;
    case EGET_LISTBOX_CHANGED: {
      if (!settingsList || caller != settingsList) break;
      const s32 nowSelected = settingsList->getSingleSelected();
      if (nowSelected == lastSelected) return true;
      if (nowSelected >= 0 && size_t(nowSelected) < entries.size()) {
        const ListEntry& e = entries[nowSelected];
        if (e.isFolder) {
          currentPrefix = e.path;
          // The event comes from the list that fillList would remove, so only the new prefix is
          // set here and OnPostRender rebuilds the list later.
          mustRefill = true;
          lastSelected = -1;
          return true;
        }
        // Only the last part goes into the edit box, "b" for "/a/b", because sectionFor puts
        // currentPrefix back in front.
        const size_t slash = e.path.rfind('/');
        eeName->setText(convertUtf8ToWString(
                            slash == std::string::npos ? e.path : e.path.substr(slash + 1))
                            .c_str());
      }
      const double t = getSecs();
      const double dt = t - lastSelectionChange;
      lastSelectionChange = t;
      const s32 previous = lastSelected;
      lastSelected = nowSelected;
      // A second tap on the chosen row deselects it, so a double tap shows up as -1 soon after a
      // selection. Row 2 chosen at 10.0 s and -1 at 10.3 s opens the name still in the edit box;
      // -1 at 10.8 s merely deselects.
      if (nowSelected == -1 && dt < 0.5) {
        if (caps == SAVE) {
          // A save-only dialog cannot open: the second tap keeps the entry chosen.
          if (previous >= 0 && u32(previous) < settingsList->getSubElementCount()) {
            settingsList->getSubElement(u32(previous))->setActive(true, false);
            // Has to follow the restored row: left at -1, the next deselection would count as no
            // change and be dropped by the check above.
            lastSelected = previous;
          }
        } else {
          openOrSave(true);
        }
      }
      return true;
    }
    default:
      break;
  }
  return IGUIElement::OnEvent(event);
}

// Carries out the refill requested by a folder tap, once the base call has finished walking the
// children. The name box is cleared as well.
void LoadSaveSettingsDialog::OnPostRender(u32 timeMs) {
  IGUIElement::OnPostRender(timeMs);
  if (mustRefill) {
    mustRefill = false;
    fillList(L"");
  }
}

// Receives the answers of both text boxes and tells them apart by comparing the dialog with
// bRename and bNewDir. An answer from any other dialog, or a cancelled one, changes nothing.
void NameEditCallback::OnResult(EditBoxDialog* dialog, const wchar_t* text, bool positivePressed) {
  LoadSaveSettingsDialog* d = lssDialog;
  const bool isRename = dialog && dialog == d->bRename;
  const bool isNewDir = dialog && dialog == d->bNewDir;
  // The entry has closed itself: a later one must never be taken for it.
  if (isRename) d->bRename = nullptr;
  if (isNewDir) d->bNewDir = nullptr;
  if (!positivePressed || (!isRename && !isNewDir)) return;
  std::string newName = convertWStringToUtf8String(text ? text : L"");
  if (newName.empty()) {
    d->refusal(L"EMPTY_NAMES");
    return;
  }
  if (isRename) {
    // Normalises the path to one leading slash and no trailing one: "foo/" becomes "/foo". A lone
    // "/" ends up empty and is refused.
    if (newName[0] != '/') newName = "/" + newName;
    while (!newName.empty() && newName.back() == '/') newName.pop_back();
    if (newName.empty()) {
      d->refusal(L"EMPTY_NAMES");
      return;
    }
    if (hasBadSequence(newName, true)) {
      d->refusal(L"BAD_CHAR_SEQUENCE");
      return;
    }
    if (d->renameIndex < 0 || size_t(d->renameIndex) >= d->entries.size()) return;
    const LoadSaveSettingsDialog::ListEntry e = d->entries[d->renameIndex];
    if (e.path == newName) return;
    std::vector<std::pair<std::string, std::string>> moves;
    if (e.isFolder) {
      // A folder has no section of its own, so moving it means renaming each section below it.
      // With "/a" moved to "/c", the section "/a/x/y" keeps its tail "/x/y" and becomes "/c/x/y".
      const std::string below = e.path + "/";
      for (const auto& section : d->ini->data)
        if (isPrefixEqual(section.first, below))
          moves.push_back({section.first, newName + section.first.substr(e.path.size())});
    } else {
      moves.push_back({e.path, newName});
    }
    // A target that exists is a conflict only if it is not itself being moved away. The first real
    // conflict asks one question for the whole move, and a Yes then overwrites any further
    // conflicts too.
    std::set<std::string> sources;
    for (const auto& m : moves) sources.insert(m.first);
    for (const auto& m : moves) {
      if (d->ini->isSectionAvailable(m.second) && !sources.count(m.second)) {
        d->pendingMoves = moves;
        d->bMoveOverwrite =
            d->question(d->phrase(L"OVERWRITE", convertUtf8ToWString(m.second)), 0.9f);
        return;
      }
    }
    d->moveSections(moves);
    return;
  }
  if (hasBadSequence(newName, false)) {
    d->refusal(L"BAD_CHAR_SEQUENCE");
    return;
  }
  // Only enters the new folder; nothing is added to the IniFile. The folder appears in the
  // parent's list once a section has been saved below it.
  d->currentPrefix = d->currentPrefix + "/" + newName;
  d->fillList(nullptr);
}
