#ifndef GUIUTILS_H_INCLUDED
#define GUIUTILS_H_INCLUDED

// Small helpers of the GUI toolkit: word wrapping to a pixel width, keeping a rectangle
// on the screen, reading files through the engine's file system (packed assets
// included), overlap tests of GUI elements, colour sampling between pixels, and the
// one-frame status screen.

#include <irrString.h>
#include <path.h>
#include <rect.h>
#include <SColor.h>
#include <vector2d.h>

#include <cstddef>
#include <functional>

namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIElement;
class IGUIFont;
}  // namespace gui
namespace io {
class IFileSystem;
}
namespace scene {
class IMesh;
}
namespace video {
class IImage;
class IVideoDriver;
}  // namespace video
}  // namespace irr

class IniFile;

// text broken into lines no wider than maxWidth pixels as font measures them. Existing
// line breaks stay; a line breaks at its last blank or tab (which is dropped); a word
// longer than a line is split, the hyphen (withHyphen) taking the place of the last
// character that fitted. A width too small for two characters breaks nothing but blanks.
// Without a font the text comes back unchanged.
irr::core::stringw makeWordWrappedText(const irr::core::stringw& text, irr::u32 maxWidth,
                                       irr::gui::IGUIFont* font, bool withHyphen = false,
                                       bool removeTrailingNewLines = false);

// Wraps the element's text to the width of its relative rectangle less the padding
// fraction on each side.
void breakGUIElementText(irr::gui::IGUIElement* element, irr::gui::IGUIFont* font,
                         irr::f32 horizontalPaddingPart, bool withHyphen = false,
                         bool removeTrailingNewLines = false);

// A run of "-" at least as wide as text.
irr::core::stringw calculateUnderlineDashes(irr::gui::IGUIFont* font,
                                            const irr::core::stringw& text);

// r shrunk symmetrically where it is larger than limit, then moved inside it.
irr::core::recti limitRect(irr::core::recti r, const irr::core::recti& limit);

// The whole screen of the driver, from (0, 0).
irr::core::recti screenRect(irr::video::IVideoDriver* driver);

// The largest file the readers below accept; a larger one counts as not readable.
constexpr long MAX_ASSET_FILE_SIZE = 256L * 1024 * 1024;

// Reads the file through the file system and merges it into ini as
// IniFile::setFromString does; a file that cannot be opened leaves ini unchanged. Only
// the bytes actually read are parsed.
void readIniWithAssetSupport(irr::io::IFileSystem* fileSystem, const irr::io::path& file,
                             IniFile& ini);

// The whole file in a new buffer the caller frees with delete[], and the number of
// bytes read. False, with buffer and size untouched, when the file cannot be opened or
// read.
bool loadFileWithAssetSupport(irr::io::IFileSystem* fileSystem, const irr::io::path& file,
                              char*& buffer, std::size_t& size);

// A loader of that one file; the file system must outlive it.
std::function<bool(char*&, std::size_t&)> createLoadFileFunction(
    irr::io::IFileSystem* fileSystem, const irr::io::path& file);

// Whether the element is visible with all its ancestors and overlaps the rectangle
// (strictly) or contains the point (edges included).
bool isOverlayedBySingleGUIElement(irr::gui::IGUIElement* element, const irr::core::recti& r);
bool isOverlayedBySingleGUIElement(irr::gui::IGUIElement* element,
                                   const irr::core::vector2di& p);

// Whether a visible descendant of root (invisible subtrees skipped) overlaps the
// rectangle or contains the point.
bool isOverlayedByGUIElements(irr::gui::IGUIElement* root, const irr::core::recti& r);
bool isOverlayedByGUIElements(irr::gui::IGUIElement* root, const irr::core::vector2di& p);

// The colour between pixels, each of the four around (x, y) weighted by the inverse of its
// distance; pixels outside the image do not count. Transparent black when none of them
// lies inside.
irr::video::SColor getInterpolatedColor(irr::video::IImage* image, double x, double y);

// Frees the GPU copies of the mesh's buffers.
void removeMeshHardwareBuffers(irr::video::IVideoDriver* driver, irr::scene::IMesh* mesh);

// One device step and, when the window is active, one frame of white text centred on
// black in the skin's font. For long operations outside the frame loop. Returns the
// device's run result.
bool showState(irr::IrrlichtDevice* device, const irr::core::stringw& text);

// The engine's combo box has no item height of its own: gives the list it has open (if any)
// that item height, so a choice can be hit with a finger. Cheap and idempotent: call it after
// the box's events or every frame.
void fitDropDownItemHeight(irr::gui::IGUIElement* comboBox, irr::s32 itemHeight);

#endif
