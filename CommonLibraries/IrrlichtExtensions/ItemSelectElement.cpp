/*
 * Builds an item browser out of GUI elements and turns the events of its parts into calls on an
 * item organizer and reports to a callback. Both constructors lay out places, path bar and list;
 * after that OnEvent drives everything, comparing the calling element with stored pointers.
 * Changing folder or sort order replaces the affected parts: the old ones are hidden and queued,
 * new ones are built at once, and OnPostRender removes the queued ones. A dialog ends through
 * finish, whose order of steps matters because the callback may own the organizer and delete
 * itself during the report.
 */
#include "ItemSelectElement.h"

#include "AggregateGUIElement.h"
#include "BeautifulGUIButton.h"
#include "BeautifulGUIImage.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "ConstantLanguagePhrases.h"
#include "EmptyGUIElement.h"
#include "IItemSelectIconSource.h"
#include "ScreenGeometry.h"
#include "StringUtils.h"

#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IGUIButton.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;
using namespace irr::gui;

namespace {

// Serves as the language when the caller passes no phrases, and is handed to every lookup as the
// default set. The keys carry the prefix that phrase() puts before the short names used in the
// code, so a new text needs its full key here.
const ConstantLanguagePhrases itemSelectPhrases = {
    {L"ItemSelectElement::NAME", L"Name:"},
    {L"ItemSelectElement::PLACES", L"Places:"},
    {L"ItemSelectElement::CANCEL", L"Cancel"},
    {L"ItemSelectElement::OPEN", L"Open"},
    {L"ItemSelectElement::SAVE", L"Save"},
    {L"ItemSelectElement::MKDIR_ERROR", L"Error while creating new directory."},
    {L"ItemSelectElement::MKDIR_DESC", L"Please enter the name of the new directory:"},
    {L"ItemSelectElement::OK", L"OK"},
    {L"ItemSelectElement::EMPTY_FILENAME", L"Error: No filename specified."},
    {L"ItemSelectElement::ASK_OVERWRITE", L"Do you want to overwrite the existing file?"},
    {L"ItemSelectElement::YES", L"Yes"},
    {L"ItemSelectElement::NO", L"No"},
    {L"ItemSelectElement::NO_SELECTION", L"Error: No file selected."},
    {L"ItemSelectElement::UNSUCCESSFUL_CD",
     L"Error: Unable to change directory.\nPlease check your permissions."}};

// Gives 0 by 0 when there is no skin or font. Layouts then rest on padding and buttonHeight alone,
// which is why callers combine the result with a minimum or an added margin.
core::dimension2d<u32> textSize(IGUIEnvironment* env, const std::wstring& text) {
  IGUISkin* skin = env->getSkin();
  IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
  return font ? font->getDimension(text.c_str()) : core::dimension2d<u32>(0, 0);
}

video::SColor textColor(IGUIEnvironment* env) {
  IGUISkin* skin = env->getSkin();
  return skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
}

// A container of the browser's look: aspect ratio 1, its space the same while active.
AggregateGUIElement* container(IGUIEnvironment* env, f32 space, bool horizontal, bool scrollable,
                               bool activatable, s32 id, IGUIElement* parent = nullptr,
                               const core::rect<s32>& r = core::rect<s32>()) {
  return new AggregateGUIElement(env, space, 1.f, space, 1.f, false, horizontal, scrollable, {},
                                 {}, activatable, id, nullptr, parent, r);
}

BeautifulGUIButton* button(IGUIEnvironment* env, f32 space,
                           std::initializer_list<IAggregatableGUIElement*> content,
                           IGUIElement* parent = nullptr,
                           const core::rect<s32>& r = core::rect<s32>()) {
  return new BeautifulGUIButton(env, space, 1.f, false, true, false, content, {}, -1, nullptr,
                                parent, r);
}

IAggregatableGUIElement* empty(IGUIEnvironment* env, f32 space) {
  return new EmptyGUIElement(env, space, 1.f, false, false, -1, nullptr, nullptr,
                             core::rect<s32>());
}

}  // namespace

EasyWindowItemSelectCallback::EasyWindowItemSelectCallback(IrrlichtDevice* device,
                                                           const ItemSelectCallbackFunction& function)
    : function(function) {
  (void)device;
}

void EasyWindowItemSelectCallback::OnItemSelect(Action action, IItemOrganizer::Item* item,
                                                const std::string& absolutePath,
                                                ItemSelectElement* ele, IItemOrganizer* org) {
  if (function) function(action, item, absolutePath, ele, org);
  // These three actions end a dialog. The organizer is a member of this object and goes with it,
  // so after such a report the caller may use neither the callback nor the organizer.
  if (action == SAVE || action == OPEN || action == CANCEL) delete this;
}

void ItemSelectEditBoxCallback::OnResult(EditBoxDialog* dialog, const wchar_t* text,
                                         bool positivePressed) {
  (void)dialog;
  // Cancelling and confirming an empty name are treated alike: no directory is made and no error
  // is shown.
  if (!positivePressed || !text || !*text) return;
  const std::string dirname = convertWStringToUtf8String(text);
  if (ele->organizer->mkdir(dirname)) {
    // Enters the new directory by its bare name, relative to the folder being shown. This also
    // rebuilds the list, and the highlighted place is released because the browser has moved below
    // it.
    ele->cd(dirname, true);
  } else {
    ele->showError(L"MKDIR_ERROR");
  }
}

const std::wstring& ItemSelectElement::phrase(const wchar_t* name) const {
  return lang->getPhrase(std::wstring(L"ItemSelectElement::") + name, &itemSelectPhrases);
}

// Has to run before any phrase() or textSize() call, since those need lang and env. The button
// height follows the square root of the screen area, so it depends on both dimensions: 1920 by
// 1080 gives a root of 1440 and a height of 71 pixels.
void ItemSelectElement::initCommon(const ILanguagePhrases* phrases) {
  env = device->getGUIEnvironment();
  driver = device->getVideoDriver();
  lang = phrases ? phrases : &itemSelectPhrases;
  organizer->setLanguage(lang);
  const core::dimension2d<u32> screen = driver->getScreenSize();
  const double sqrtArea = std::sqrt(double(screen.Width) * double(screen.Height));
  buttonHeight = s32(0.049410625 * sqrtArea);
}

// The modal form covers the whole screen with this element, while the other form has an empty
// rectangle and shows just the window inside it. The order in the body matters: the sizes come
// first, then the organizer is moved to the start folder, and then the parts that read the
// organizer are built.
ItemSelectElement::ItemSelectElement(IrrlichtDevice* device, Drawer2D* drawer,
                                     const std::string& defaultPath, IItemOrganizer* organizer,
                                     IItemSelectCallback* itemcbk, s32 aggregationID,
                                     s32 listElementAggregationID, s32 invisibleAggregationID,
                                     s32 mkdirButtonID, bool isSaveDialog,
                                     IItemSelectIconSource* source,
                                     const std::vector<IAggregatableGUIElement*>& subElements,
                                     f32 w, f32 h, const ILanguagePhrases* phrases, bool modal,
                                     const std::regex& regex)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(), nullptr, -1,
                  modal ? core::rect<s32>(0, 0, s32(device->getVideoDriver()->getScreenSize().Width),
                                          s32(device->getVideoDriver()->getScreenSize().Height))
                        : core::rect<s32>(0, 0, 0, 0)),
      device(device),
      drawer(drawer),
      organizer(organizer),
      itemcbk(itemcbk),
      source(source),
      isSaveDialog(isSaveDialog),
      aggregationID(aggregationID),
      listElementAggregationID(listElementAggregationID),
      invisibleAggregationID(invisibleAggregationID),
      regex(regex) {
  Environment->getRootGUIElement()->addChild(this);
  // The tree took its own reference in addChild, so giving up the one from construction leaves the
  // tree as the owner. Removing the element from the tree then destroys it unless somebody has
  // grabbed it.
  drop();  // the GUI tree holds it
  initCommon(phrases);

  const core::dimension2d<u32> screen = driver->getScreenSize();
  const s32 ww = s32(screen.Width), wh = s32(screen.Height);
  const core::rect<s32> fit = makeXic(core::rect<s32>(0, 0, s32(f32(ww) * w), s32(f32(wh) * h)), 1.6f);
  const s32 pw = fit.getWidth(), ph = fit.getHeight();
  const double sqrtArea = std::sqrt(double(ww) * double(wh));
  const s32 padding = s32(0.015 * sqrtArea);

  // Taken before the move to the default folder, so that finish returns the organizer to where the
  // caller had it and not to the folder of defaultPath.
  originalPath = organizer->pwd();
  const std::string folder = stripFile(defaultPath);
  if (!folder.empty()) organizer->cd(folder);

  cbk = new ItemSelectEditBoxCallback(this);

  IGUIWindow* win = env->addWindow(
      core::rect<s32>(ww / 2 - pw / 2, wh / 2 - ph / 2, ww / 2 + pw / 2, wh / 2 + ph / 2), modal,
      L"", this, -1);
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  win->setDraggable(false);
  // Without this a non-modal dialog would be clipped to this element's empty rectangle and nothing
  // of the window would show.
  win->setNotClipped(true);
  bringToFrontRecursive(win);

  const std::wstring& nameLabel = phrase(L"NAME");
  const core::dimension2d<u32> nameLabelSize = textSize(env, nameLabel);
  // A large font may need more room than the share of the screen gives, so the row grows to the
  // height of the label.
  buttonHeight = std::max(buttonHeight, s32(nameLabelSize.Height));
  s32 startY = 0;
  if (isSaveDialog) {
    new BeautifulGUIText(nameLabel.c_str(), textColor(env), 0.f, nullptr, true, true, env, 1.f,
                         -1, 1.f, nullptr, win,
                         core::rect<s32>(padding, padding, s32(nameLabelSize.Width) + padding,
                                         buttonHeight + padding));
    // A path that is empty or ends in a slash names no file, so the name field starts empty.
    std::string name = defaultPath.empty() || defaultPath.back() == '/' ? std::string()
                                                                          : stripDir(defaultPath);
    nameEdit = env->addEditBox(convertUtf8ToWString(name).c_str(),
                               core::rect<s32>(2 * padding + s32(nameLabelSize.Width), padding,
                                               pw - padding, buttonHeight + padding),
                               true, win, -3);
    // Moves the places, the path bar and the list down by the height of the name row. In an open
    // dialog it stays 0 and they begin at the top.
    startY = buttonHeight + padding;
    env->setFocus(nameEdit);
    // A made-up press and release of the End key puts the cursor behind the proposed name, as the
    // edit box interface is not asked for a cursor position directly.
    SEvent key = {};
    key.EventType = EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = KEY_END;
    key.KeyInput.PressedDown = true;
    nameEdit->OnEvent(key);
    key.KeyInput.PressedDown = false;
    nameEdit->OnEvent(key);
  } else {
    env->setFocus(win);
  }

  // The path bar and the file list attach themselves to this element, now and at each later
  // rebuild, so it must be set before they are created. The embedded form uses the browser element
  // itself.
  parent = win;
  createPlacesGUI(core::rect<s32>(padding, padding / 2 + startY, pw / 4 - padding,
                                  ph - 3 * padding / 2 - buttonHeight),
                  padding / 2, win, buttonHeight);
  // Kept as a member, like fileListRect, because cd builds a new bar and a new list in the same
  // places long after this constructor has returned.
  navBarRect = core::rect<s32>(pw / 4, padding / 2 + startY, pw - padding,
                               buttonHeight + padding + startY);
  createNavigationBar(isSaveDialog, mkdirButtonID);
  sortIndex = 0;
  sortAscending = true;
  fileListRect = core::rect<s32>(pw / 4, 3 * padding / 2 + buttonHeight + startY, pw - padding,
                                 ph - 3 * padding / 2 - buttonHeight);
  createFileList();

  // The shares in this row add up to 1: 0.05 + 0.6 + 0.05 + 0.13 + 0.04 + 0.13. A change to one of
  // them has to be made good in another.
  AggregateGUIElement* bottom =
      container(env, 1.f, true, false, false, invisibleAggregationID, win,
                core::rect<s32>(padding, ph - padding - buttonHeight, pw - padding, ph - padding));
  bottom->addSubElement(empty(env, 0.05f));
  if (subElements.empty()) {
    // The filler takes the same share as the caller's elements would, so Cancel and the positive
    // button keep their position either way.
    bottom->addSubElement(empty(env, 0.6f));
  } else {
    AggregateGUIElement* extra = container(env, 0.6f, true, false, false, listElementAggregationID);
    for (IAggregatableGUIElement* e : subElements) extra->addSubElement(e);
    bottom->addSubElement(extra);
  }
  bottom->addSubElement(empty(env, 0.05f));
  negative = button(env, 0.13f, {label(phrase(L"CANCEL"), 1.f)});
  bottom->addSubElement(negative);
  bottom->addSubElement(empty(env, 0.04f));
  positive = button(env, 0.13f, {label(phrase(isSaveDialog ? L"SAVE" : L"OPEN"), 1.f)});
  bottom->addSubElement(positive);
}

// Leaves nameEdit, mkdirBut, positive, negative and cbk null. The branches of OnEvent that need
// them therefore never match, and this form reports just SELECT and DESELECT.
ItemSelectElement::ItemSelectElement(IrrlichtDevice* device, Drawer2D* drawer,
                                     IItemOrganizer* organizer, IItemSelectCallback* itemcbk,
                                     s32 aggregationID, s32 listElementAggregationID,
                                     s32 invisibleAggregationID, IItemSelectIconSource* source,
                                     const core::rect<s32>& rectangle, f32 placesPart,
                                     f32 pathPart, const ILanguagePhrases* phrases,
                                     IGUIElement* parentElement, const std::regex& regex)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(), nullptr, -1, rectangle),
      device(device),
      drawer(drawer),
      organizer(organizer),
      itemcbk(itemcbk),
      source(source),
      aggregationID(aggregationID),
      listElementAggregationID(listElementAggregationID),
      invisibleAggregationID(invisibleAggregationID),
      regex(regex) {
  (parentElement ? parentElement : Environment->getRootGUIElement())->addChild(this);
  drop();
  parent = this;
  initCommon(phrases);
  const core::dimension2d<u32> screen = driver->getScreenSize();
  const s32 padding = s32(0.015 * std::sqrt(double(screen.Width) * double(screen.Height)));
  // Both parts are shares of the full height, stacked from the top. With a height of 800,
  // placesPart 0.25 and pathPart 0.125, the places take 0 to 200, the bar 200 to 300 and the list
  // the rest down to 800.
  const s32 placesLowerY = s32(f32(rectangle.getHeight()) * placesPart);
  const s32 navBarLowerY = s32(f32(rectangle.getHeight()) * pathPart) + placesLowerY;
  createPlacesGUI(core::rect<s32>(0, 0, rectangle.getWidth(), placesLowerY), padding / 2, this,
                  buttonHeight);
  navBarRect = core::rect<s32>(0, placesLowerY, rectangle.getWidth(), navBarLowerY);
  createNavigationBar(false, -1);
  fileListRect = core::rect<s32>(0, navBarLowerY, rectangle.getWidth(), rectangle.getHeight());
  createFileList();
  originalPath = organizer->pwd();
}

ItemSelectElement::~ItemSelectElement() {
  delete cbk;
  // Non-null just when the element goes without a final report, because finish clears it first. A
  // callback passed straight to a constructor is not stored here and remains the caller's to
  // delete.
  delete ownedCallback;
}

IAggregatableGUIElement* ItemSelectElement::label(const std::wstring& text, f32 space,
                                                  bool hcenter) {
  return new BeautifulGUIText(text.c_str(), textColor(env), 0.f, nullptr, hcenter, true, env, space);
}

void ItemSelectElement::createPlacesGUI(const core::rect<s32>& r, s32 padding, IGUIElement* par,
                                        s32 rowHeight) {
  const std::wstring& placesLabel = phrase(L"PLACES");
  const core::dimension2d<u32> size = textSize(env, placesLabel);
  new BeautifulGUIText(placesLabel.c_str(), textColor(env), 0.f, nullptr, true, true, env, 1.f, -1,
                       1.f, nullptr, par,
                       core::rect<s32>(r.UpperLeftCorner.X, r.UpperLeftCorner.Y + padding,
                                       r.LowerRightCorner.X,
                                       r.UpperLeftCorner.Y + s32(size.Height) + 2 * padding));
  placesAgg = container(env, 1.f, false, true, false, aggregationID, par,
                        core::rect<s32>(r.UpperLeftCorner.X,
                                        r.UpperLeftCorner.Y + s32(size.Height) + 3 * padding,
                                        r.LowerRightCorner.X, r.LowerRightCorner.Y));
  // Shares are relative to the height of the container, so one and a half rows are divided by it:
  // a row height of 70 in an area of 600 gives 0.175. The lower bound of 1 avoids a division by
  // zero in a flat rectangle.
  const f32 space = f32(rowHeight * 1.5) / f32(std::max(1, r.getHeight()));
  // One line per place, in the organizer's order and with none left out. OnEvent relies on this
  // when it uses the number of the selected line directly as an index into getPlaces().
  for (const IItemOrganizer::Place& place : organizer->getPlaces()) {
    AggregateGUIElement* line = container(env, space, true, false, true, listElementAggregationID);
    line->addSubElement(label(place.indication, 1.f));
    placesAgg->addSubElement(line);
  }
}

void ItemSelectElement::createNavigationBar(bool createMkdirButton, s32 mkdirButtonID) {
  (void)mkdirButtonID;  // the button is recognised by identity
  core::rect<s32> bar = navBarRect;
  // Cuts one and a half bar heights off the right end. The button below is a square of one height,
  // so a bar 80 high loses 120 pixels: 80 for the button and 40 as a gap.
  if (createMkdirButton) bar.LowerRightCorner.X -= 3 * navBarRect.getHeight() / 2;
  pathAgg = container(env, 1.f, true, true, false, aggregationID, parent, bar);
  mkdirBut = nullptr;
  if (createMkdirButton) {
    mkdirBut = button(env, 1.f,
                      {new BeautifulGUIImage(drawer, source ? source->getMkdirIcon() : nullptr,
                                             env, 1.f, true)},
                      parent,
                      core::rect<s32>(navBarRect.LowerRightCorner.X - navBarRect.getHeight(),
                                      navBarRect.UpperLeftCorner.Y, navBarRect.LowerRightCorner.X,
                                      navBarRect.LowerRightCorner.Y));
  }
  // Splits at both kinds of slash, whatever the platform. The vector starts with one empty
  // component so that back() is valid from the first character on.
  std::vector<std::string> components(1);
  for (char c : organizer->pwd()) {
    if (c == '/' || c == '\\')
      components.emplace_back();
    else
      components.back() += c;
  }
  // An empty first component means that the path began with a separator, and it becomes the root
  // entry "/". Other empty ones, from doubled or trailing separators, are dropped: "/home/user/"
  // gives "/", "home" and "user".
  std::vector<std::string> kept;
  for (size_t i = 0; i < components.size(); i++) {
    if (i == 0 && components[0].empty())
      kept.push_back("/");
    else if (!components[i].empty())
      kept.push_back(components[i]);
  }
  const f32 totalWidth = f32(std::max(1, navBarRect.getWidth()));
  const std::vector<char>& delimeters = organizer->getPathDelimeter();
  const char delimeter = delimeters.empty() ? '/' : delimeters[0];
  std::string curpath;
  for (size_t i = 0; i < kept.size(); i++) {
    if (i > 0) curpath += delimeter;
    curpath += kept[i];
    const std::wstring text = convertUtf8ToWString(kept[i]);
    // The width is the text's share of the bar plus a fixed tenth: a text of 100 pixels in a bar
    // of 1000 gets 0.2. The sum may pass 1 for deep paths, which is why the bar is scrollable.
    const f32 space = 0.1f + f32(textSize(env, text).Width) / totalWidth;
    BeautifulGUIButton* b = button(env, space, {label(text, 1.f)});
    pathAgg->addSubElement(b);
    // Stores the path from the start up to and including this component, so "a/b/c" gives buttons
    // for "a", "a/b" and "a/b/c". OnEvent looks the clicked button up here and hands the path to
    // cd.
    button2path[b] = curpath;
  }
  pathAgg->updateAbsolutePosition();
  pathAgg->setScrollPosition(1.f, true);
}

// Reads the current folder anew and builds header and lines from it, replacing items, fieldButtons
// and lineIndex2ItemIndex together. The previous aggregation must already be queued for removal,
// because its pointers are overwritten here. Callers also reset selectedIndex, which would
// otherwise refer to the old listing.
void ItemSelectElement::createFileList() {
  filesAndHeaderAgg =
      container(env, 1.f, false, false, false, aggregationID, parent, fileListRect);
  const std::vector<std::wstring>& labels = organizer->getItemFieldLabels();
  items = organizer->ls(sortIndex, sortAscending);
  const size_t columns = labels.size();
  const f32 listHeight = f32(std::max(1, fileListRect.getHeight()));
  // The header's height is a share of the whole rectangle, while a line's is a share of what lies
  // below the header, hence the two divisors. With a buttonHeight of 70 and a list of 700 they are
  // 0.125 and about 0.139, which come out at nearly the same height in pixels.
  const f32 vspaceHeader = 1.25f * f32(buttonHeight) / listHeight;
  const f32 vspace =
      1.25f * f32(buttonHeight) / f32(std::max(1, fileListRect.getHeight() - buttonHeight));
  const f32 lwidth = f32(std::max(1, fileListRect.getWidth()));
  const f32 iconspace = f32(buttonHeight) / lwidth;
  // Caps a column at an equal part of the width beside the icon, but never below a tenth. Four
  // columns and an icon share of 0.05 give 0.2375, so one very long text cannot push the others
  // out.
  const f32 maxhspace = std::max(0.1f, (1.f - iconspace) / f32(std::max<size_t>(1, columns)));
  const f32 hspacepadding = 0.1f / f32(std::max<size_t>(1, columns));
  std::vector<f32> hspaces(columns);
  f32 sumSpaces = 0.f;
  for (size_t i = 0; i < columns; i++) {
    // The widest of the column's title and its entries decides. All items are measured, including
    // files that the regex keeps out of the list below. An item may have fewer fields than there
    // are columns, hence the index check.
    u32 maxSpace = textSize(env, labels[i]).Width;
    for (IItemOrganizer::Item* item : items)
      if (i < item->fields.size()) maxSpace = std::max(maxSpace, textSize(env, item->fields[i]).Width);
    hspaces[i] = std::min(maxhspace, f32(maxSpace) / lwidth + hspacepadding);
    sumSpaces += hspaces[i];
  }
  // The first column gets whatever the others leave. With an icon share of 0.05 and columns of
  // 0.2, 0.1 and 0.1 the sum is 0.4, so the first grows to 0.75 and icon and columns fill the line
  // exactly.
  if (columns > 0) hspaces[0] = 1.f - iconspace - sumSpaces + hspaces[0];

  fieldButtons.clear();
  AggregateGUIElement* header =
      container(env, vspaceHeader, true, false, false, invisibleAggregationID);
  for (size_t i = 0; i < columns; i++) {
    // The header has no icon in front, so its first button also covers the icon's width. Otherwise
    // the titles would be shifted against the columns below.
    const f32 thisSpace = hspaces[i] + (i == 0 ? iconspace : 0.f);
    BeautifulGUIButton* b;
    if (i == sortIndex) {
      // The arrow should take 0.0325 of the header's width, but shares inside a button are
      // relative to that button. For a button of 0.25 this gives 0.13, and label, arrow and gap
      // make 0.82 + 0.13 + 0.05 = 1.
      const f32 arrowSpace = 0.0325f / thisSpace;
      IItemSelectIconSource* s = source;
      video::ITexture* arrow =
          s ? (sortAscending ? s->getAscendingIcon() : s->getDescendingIcon()) : nullptr;
      b = button(env, thisSpace,
                 {label(labels[i], 0.95f - arrowSpace),
                  new BeautifulGUIImage(drawer, arrow, env, arrowSpace, true), empty(env, 0.05f)});
    } else {
      b = button(env, thisSpace, {label(labels[i], 1.f)});
    }
    fieldButtons.push_back(b);
    header->addSubElement(b);
  }
  filesAndHeaderAgg->addSubElement(header);
  filesAgg = container(env, 1.f - vspaceHeader, false, true, false, invisibleAggregationID);
  filesAndHeaderAgg->addSubElement(filesAgg);

  lineIndex2ItemIndex.clear();
  for (size_t k = 0; k < items.size(); k++) {
    IItemOrganizer::Item* item = items[k];
    // Directories pass whatever their name is, so that files matching the regex can still be
    // reached inside them.
    if (!item->isDirectory && !std::regex_match(item->relativePath, regex)) continue;
    AggregateGUIElement* line = container(env, vspace, true, false, true, listElementAggregationID);
    video::ITexture* icon =
        source ? (item->isDirectory ? source->getFolderIcon() : source->getItemIcon(*item))
               : nullptr;
    line->addSubElement(new BeautifulGUIImage(drawer, icon, env, iconspace, true));
    // The first field is aligned to the left and the others are centred. Fields beyond the known
    // columns have no width and are left out.
    for (size_t j = 0; j < item->fields.size() && j < columns; j++)
      line->addSubElement(label(item->fields[j], hspaces[j], j != 0));
    filesAgg->addSubElement(line);
    lineIndex2ItemIndex.push_back(u32(k));
  }
  env->setFocus(filesAgg);
}

void ItemSelectElement::report(IItemSelectCallback::Action action, IItemOrganizer::Item* item,
                               const std::string& absolutePath) {
  if (itemcbk) itemcbk->OnItemSelect(action, item, absolutePath, this, organizer);
}

// The order is essential. The organizer is moved back first because the report may destroy it. The
// extra reference keeps this element alive if the callback clears the GUI, and ownedCallback is
// cleared so that the destructor does not delete the callback a second time. After drop() the
// element may be gone, so callers have to return without touching a member.
void ItemSelectElement::finish(IItemSelectCallback::Action action, IItemOrganizer::Item* item,
                               const std::string& absolutePath) {
  organizer->cd(originalPath);
  grab();
  ownedCallback = nullptr;  // it ends itself with this report
  report(action, item, absolutePath);
  remove();
  drop();
}

void ItemSelectElement::showError(const wchar_t* name) {
  new CMBox(device, phrase(name), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, EGUIA_UPPERLEFT,
            EGUIA_UPPERLEFT);
}

// Hides the element now and leaves its removal to OnPostRender, because the event being handled
// may have come from this element or one of its children, whose code is still running. Null is
// accepted, so callers need not check for a missing directory button.
void ItemSelectElement::queueRemoval(IGUIElement* element) {
  if (!element) return;
  element->setVisible(false);
  toRemove.push_back(element);
}

// Does nothing when no line is selected, so the callback hears of a DESELECT from here just when
// there was something to take back.
void ItemSelectElement::clearSelection() {
  if (filesAgg && filesAgg->getSingleSelected() >= 0) {
    IAggregatableGUIElement* line = nullptr;
    filesAgg->getSingleSelected(&line);
    line->setActive(false, true);
    report(IItemSelectCallback::DESELECT, nullptr, "");
  }
}

// Deselects before it knows whether the organizer can follow, and reports once more on success, so
// a callback must cope with repeated DESELECT reports. The path may be a bare directory name from
// the list or a longer one from the bar or the places.
void ItemSelectElement::cd(const std::string& path, bool resetPlacesSelection) {
  report(IItemSelectCallback::DESELECT, nullptr, "");
  selectedIndex = -1;
  if (organizer->cd(path)) {
    report(IItemSelectCallback::DESELECT, nullptr, "");
    selectedIndex = -1;
    queueRemoval(filesAndHeaderAgg);
    // Has to be read before createNavigationBar, which sets mkdirBut to null and creates a new
    // button just when told to.
    const bool hadMkdir = mkdirBut != nullptr;
    queueRemoval(mkdirBut);
    queueRemoval(pathAgg);
    button2path.clear();
    createNavigationBar(hadMkdir, -1);
    createFileList();
    // Not done when the move came from a click on a place, so that this place stays highlighted.
    if (resetPlacesSelection && placesAgg) {
      IAggregatableGUIElement* place = nullptr;
      if (placesAgg->getSingleSelected(&place) >= 0) place->setActive(false, true);
    }
  } else {
    // The old list stays on screen after a failure. The clicked directory line is released to
    // agree with selectedIndex, which is already -1.
    IAggregatableGUIElement* line = nullptr;
    if (filesAgg && filesAgg->getSingleSelected(&line) >= 0) line->setActive(false, true);
    showError(L"UNSUCCESSFUL_CD");
  }
}

void ItemSelectElement::openOrSave() {
  if (isSaveDialog) {
    const std::string filename = convertWStringToUtf8String(nameEdit->getText());
    if (filename.empty()) {
      showError(L"EMPTY_FILENAME");
    } else if (organizer->doesExist(filename)) {
      // The decision is put off: this call returns with the dialog open, and OnEvent finishes the
      // save when the box answers yes.
      overwritebox = new CMBox(device, phrase(L"ASK_OVERWRITE"), 0.75f, 0.75f,
                               phrase(L"YES").c_str(), phrase(L"NO").c_str(), -1, -1, true,
                               EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
      // Makes this element the parent of the box, so that its answer arrives in OnEvent with the
      // box as caller.
      addChild(overwritebox);
    } else {
      // Resolved while the organizer still stands in the folder being shown, since finish moves it
      // back to the start.
      const std::string absPath = organizer->getAbsolutePath(filename);
      finish(IItemSelectCallback::SAVE, nullptr, absPath);
    }
    return;
  }
  // selectedIndex counts in items, not in visible lines. It cannot stay on a directory, because cd
  // resets it to -1 whether or not the move succeeds.
  if (selectedIndex < 0 || size_t(selectedIndex) >= items.size()) {
    showError(L"NO_SELECTION");
    return;
  }
  // Returning to the start rebuilds the organizer's listing: the callback gets a copy.
  IItemOrganizer::Item chosen = *items[selectedIndex];
  const std::string absPath = organizer->getAbsolutePath(chosen.relativePath);
  finish(IItemSelectCallback::OPEN, &chosen, absPath);
}

// Returns true for events it has dealt with. The rest go to the base class, which passes them up
// to the parent, so events of the caller's own subElements can still reach the program.
bool ItemSelectElement::OnEvent(const SEvent& event) {
  if (event.EventType == EET_GUI_EVENT) {
    IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
      case EGET_BUTTON_CLICKED: {
        const auto path = button2path.find(caller);
        if (path != button2path.end()) {
          const std::string target = path->second;  // cd rebuilds the map
          cd(target, true);
          return true;
        }
        if (caller && caller == mkdirBut) {
          new EditBoxDialog(cbk, device, phrase(L"MKDIR_DESC").c_str(), phrase(L"OK").c_str(),
                            phrase(L"CANCEL").c_str(), L"", true, false, L'\u00B7');
          return true;
        }
        // The test for a null caller matters in the embedded form: negative and positive are null
        // there, and an event without a caller would otherwise match and end a browser that is no
        // dialog.
        if (caller && caller == negative) {
          finish(IItemSelectCallback::CANCEL, nullptr, "");
          return true;
        }
        if (caller && caller == positive) {
          openOrSave();
          return true;
        }
        for (size_t i = 0; i < fieldButtons.size(); i++) {
          if (fieldButtons[i] != caller) continue;
          // The position in fieldButtons is the column number. A click on the sorted column
          // reverses the direction, and a click on another one starts ascending again.
          if (i == sortIndex) {
            sortAscending = !sortAscending;
          } else {
            sortIndex = u32(i);
            sortAscending = true;
          }
          selectedIndex = -1;
          report(IItemSelectCallback::DESELECT, nullptr, "");
          // Queued before createFileList stores the new aggregation in the same member. The path
          // bar is kept, as the folder has not changed.
          queueRemoval(filesAndHeaderAgg);
          createFileList();
          return true;
        }
        break;
      }
      case EGET_LISTBOX_CHANGED:
        if (placesAgg && caller == placesAgg) {
          const s32 s = placesAgg->getSingleSelected();
          const std::vector<IItemOrganizer::Place>& places = organizer->getPlaces();
          if (s >= 0 && size_t(s) < places.size()) {
            const std::string target = places[s].path;
            cd(target, false);
          }
          return true;
        }
        if (filesAgg && caller == filesAgg) {
          const s32 s = filesAgg->getSingleSelected();
          // Covers both no selection and a line without an entry in the map, so the lookup below
          // stays in range.
          if (s < 0 || size_t(s) >= lineIndex2ItemIndex.size()) {
            selectedIndex = -1;
            report(IItemSelectCallback::DESELECT, nullptr, "");
            return true;
          }
          selectedIndex = s32(lineIndex2ItemIndex[s]);
          IItemOrganizer::Item* item = items[selectedIndex];
          if (item->isDirectory) {
            // Copied because cd makes the organizer list again, after which the item may no longer
            // exist.
            const std::string target = item->relativePath;
            cd(target, true);
          } else {
            // In a save dialog a click on a file proposes its name, so that confirming leads to
            // the overwrite question.
            if (nameEdit) nameEdit->setText(convertUtf8ToWString(item->relativePath).c_str());
            report(IItemSelectCallback::SELECT, item, organizer->getAbsolutePath(item));
          }
          return true;
        }
        break;
      case EGET_EDITBOX_CHANGED:
        if (nameEdit && caller == nameEdit) {
          IAggregatableGUIElement* line = nullptr;
          // A name typed by hand no longer belongs to the selected line, so that line is released.
          if (filesAgg && filesAgg->getSingleSelected(&line) >= 0) line->setActive(false, true);
          return true;
        }
        break;
      case EGET_MESSAGEBOX_YES:
        if (overwritebox && caller == overwritebox) {
          overwritebox = nullptr;
          // The name is read from the field again, as it was not stored when the question was
          // asked. The pointer to the box is cleared beforehand, because finish may destroy this
          // element.
          const std::string filename = convertWStringToUtf8String(nameEdit->getText());
          const std::string absPath = organizer->getAbsolutePath(filename);
          finish(IItemSelectCallback::SAVE, nullptr, absPath);
          return true;
        }
        break;
      case EGET_MESSAGEBOX_NO:
        if (overwritebox && caller == overwritebox) {
          overwritebox = nullptr;
          return true;
        }
        break;
      default:
        break;
    }
  }
  return IGUIElement::OnEvent(event);
}

void ItemSelectElement::OnPostRender(u32 timeMs) {
  std::vector<IGUIElement*> pending;
  // Emptying the member first means that a removal queued meanwhile waits for the next frame
  // instead of changing the vector under the loop. The removals come before the base call, which
  // walks the children.
  pending.swap(toRemove);
  for (IGUIElement* e : pending) e->remove();
  IGUIElement::OnPostRender(timeMs);
}

ItemSelectElement* createItemSelectElement(IrrlichtDevice* device, Drawer2D* drawer,
                                           const std::string& defaultPath, s32 aggregationID,
                                           s32 listElementAggregationID,
                                           s32 invisibleAggregationID, s32 mkdirButtonID,
                                           bool isSaveDialog,
                                           const ItemSelectCallbackFunction& OnItemSelect,
                                           IItemSelectIconSource* source, f32 w, f32 h,
                                           const ILanguagePhrases* phrases, bool modal,
                                           const std::regex& regex) {
  // The organizer lives inside the callback, so one object supplies both arguments. Storing it in
  // ownedCallback covers the case that the element is destroyed without a final report.
  EasyWindowItemSelectCallback* cbk = new EasyWindowItemSelectCallback(device, OnItemSelect);
  ItemSelectElement* ele = new ItemSelectElement(
      device, drawer, defaultPath, &cbk->organizer, cbk, aggregationID, listElementAggregationID,
      invisibleAggregationID, mkdirButtonID, isSaveDialog, source, {}, w, h, phrases, modal, regex);
  ele->ownedCallback = cbk;
  return ele;
}
