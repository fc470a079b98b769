#ifndef IINIEDITORCUSTOMIZATION_H_INCLUDED
#define IINIEDITORCUSTOMIZATION_H_INCLUDED

#include <irrTypes.h>

#include <string>

namespace irr {
namespace video {
class ITexture;
}
}  // namespace irr

// What the settings editor takes from the application: button ids (skin button styles),
// textures, skin style ids of its containers, and the help action. The editor never
// deletes it.
class IIniEditorCustomization {
 public:
  virtual irr::s32 getCancelButtonId() = 0;
  virtual irr::s32 getOkButtonId() = 0;
  // Runs inside the editor's event handling and may block (a modal help window).
  virtual void OnHelpButtonPressed(const std::string& helpFile) = 0;
  // Drawn behind the colour preview so that transparency shows.
  virtual irr::video::ITexture* getAlphaBackground() = 0;
  virtual irr::video::ITexture* getWhiteBackground() = 0;
  // Skin style of the rows' column and its frame.
  virtual irr::s32 getAggregationID() = 0;
  // Skin style of each row's container.
  virtual irr::s32 getInvisibleAggregationID() = 0;
  // Skin style of the spacers.
  virtual irr::s32 getAggregatableID() = 0;
  // Skin style of the scroll bar (a scroll-bar extension of the skin).
  virtual irr::s32 getScrollBarID() = 0;

 protected:
  ~IIniEditorCustomization() = default;
};

#endif
