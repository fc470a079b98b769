// The vertical profile's input: its buttons, dragging the legs' target altitudes, taps and
// drags that move the 2D map, and the pinch that zooms the altitude axis.
#include "SideViewPanel.h"

#include "ICommonAppContext.h"
#include "IrrCompat.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "SideViewGeometry.h"
#include "Timing.h"
#include "UnitConverter.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

using irr::core::vector2di;

namespace {

// Prints the sample index and position of every "gotoPos" sent, for debugging.
constexpr bool kTraceSentPositions = false;
// How far apart two altitudes may be and still count as the same (metres).
constexpr double kSameAltitude = 1.0;

// Subtracts in double so that the differences cannot overflow int, and cuts the result to whole
// pixels: offsets of 1 and 1 give 1.
int pixelDistance(const vector2di& a, const vector2di& b) {
  const double dx = double(a.X) - b.X, dy = double(a.Y) - b.Y;
  return int(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// grabbedHandle points into the altitudeMarks of a profile, so it may be followed only while the
// manager's generation is the one last drawn. After a change this returns null and onMouse leaves
// the pointer unread.
PointCall* SideViewPanel::grabProfile() const {
  if (!procedureManager || !shownProfile ||
      procedureManager->getProfileGeneration() != shownGeneration)
    return nullptr;
  return procedureManager->getLastPointCall();
}

// Compares addresses only and does not follow leg, so it can be asked about a leg that has left
// the plan since its handle was grabbed.
bool SideViewPanel::legInPlan(const IProcedure* leg) const {
  if (!procedureManager || !leg) return false;
  const auto& legs = procedureManager->getProcedures();
  return std::find(legs.begin(), legs.end(), leg) != legs.end();
}

bool SideViewPanel::processEvent(irr::SEvent event) {
  if (compat::isTouch(event)) return onTouch(event);
  switch (event.EventType) {
    case irr::EET_GUI_EVENT:
      if (event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED) return true;
      return onButton(event.GUIEvent.Caller);
    case irr::EET_MOUSE_INPUT_EVENT:
      if (guiEnvironment && guiEnvironment->getFocus()) return true;
      return onMouse(event.MouseInput);
    default:
      return true;
  }
}

bool SideViewPanel::onButton(irr::gui::IGUIElement* caller) {
  if (!caller) return true;
  if (caller == fullScreenButton) {
    PanelManager* panels = panelManager();
    if (!panels) return true;
    if (panels->getFullScreenPanel() == this) {
      panels->setFullScreenPanel(nullptr);
      fullScreenButton->setText(L"<-->");
    } else {
      panels->setFullScreenPanel(this);
      fullScreenButton->setText(L"-> <-");
    }
    return true;
  }
  if (caller == zoomInButton) {
    // A lower top altitude magnifies the axis: 3000 becomes 2000 here, and one step of zooming out
    // brings it back to 3000. Both steps leave the automatic range.
    topAltitude /= 1.5;
    autoRange = false;
  } else if (caller == zoomOutButton) {
    topAltitude *= 1.5;
    autoRange = false;
  } else if (caller == centerButton) {
    autoRange = true;
    topAltitude = 0.0;
  } else if (caller == expandButton) {
    expanded = !expanded;
    expandButton->setText(expanded ? L"<-" : L"->");
  } else {
    return true;
  }
  lastGuiInteraction = uint32_t(getMilliSecs());
  return false;
}

// Shows the buttons when the release ends a tap: less than a button's height from the press, with
// no move in between that went further. The result equals !inside on both paths, so callers can
// return it directly.
bool SideViewPanel::tapTest(bool inside, const vector2di& at) {
  if (inside && tapCandidate && pixelDistance(pressPosition, at) < buttonHeight()) {
    guiVisible = true;
    lastGuiInteraction = uint32_t(getMilliSecs());
    setGUIVisible(true);
    return false;
  }
  return !inside;
}

bool SideViewPanel::onMouse(const irr::SEvent::SMouseInput& mouse) {
  const vector2di at(mouse.X, mouse.Y);
  const bool inside = mouse.X > panelX && mouse.X < panelX + panelWidth && mouse.Y > panelY &&
                      mouse.Y < panelY + panelHeight;
  const bool pinch = touchDown[0] && touchDown[1];
  PointCall* profile = grabProfile();
  // The pixel mappings below divide by the panel's size, the altitude range or the sample count,
  // so none of them runs unless all are positive.
  const bool mapped = profile && panelWidth > 0 && panelHeight > 0 && altitudeRange > 0.0 &&
                      profile->getSampleCount() > 0;
  switch (mouse.Event) {
    case irr::EMIE_LMOUSE_PRESSED_DOWN: {
      tapCandidate = inside;
      pressPosition = at;
      if (pinch || !inside || !mapped) return !inside;
      const float half = float(handleSize / 2);
      const float n = float(profile->getSampleCount());
      const double m = profile->minimumHeight, R = altitudeRange, H = panelHeight;
      // A handle's square is centred on its sample and altitude, with the profile's minimum at the
      // bottom edge: in a panel 200 high with a range of 1000, 250 above the minimum lies 150
      // below the top. Without a break, the last of several overlapping handles is grabbed.
      for (PointCall::AltitudeMark& handle : profile->altitudeMarks) {
        const double a = handleAltitude(*profile, handle);
        const float hx = float(handle.sample) / n * float(panelWidth) + float(panelX);
        const float hy = float(H - (a - m) * H / R) + float(panelY);
        if (hx - half <= float(mouse.X) && float(mouse.X) <= hx + half &&
            hy - half <= float(mouse.Y) && float(mouse.Y) <= hy + half)
          grabbedHandle = &handle;
      }
      return !inside;
    }
    case irr::EMIE_MOUSE_MOVED: {
      if (tapCandidate && pixelDistance(pressPosition, at) >= buttonHeight()) tapCandidate = false;
      if (mapped && grabbedHandle) {
        if (pinch) return !inside;
        const float column = float(grabbedHandle->sample) /
                             float(profile->getSampleCount()) * float(panelWidth);
        if (std::fabs(float(mouse.X) - column - float(panelX)) > 2.0f * float(handleSize)) {
          // Off the handle's column: the leg's altitude becomes automatic.
          grabbedHandle->altitude = IProcedure::AUTO_ALTITUDE;
          IProcedure* leg = grabbedHandle->procedure;
          grabbedHandle = nullptr;
          if (legInPlan(leg)) {
            leg->setLocationAltitude(IProcedure::AUTO_ALTITUDE);
            procedureManager->calculateCourseList(true, true);
          }
          return !inside;
        }
        const double m = profile->minimumHeight;
        // Inverts the mapping used on the press: 150 below the top of a panel 200 high with a
        // range of 1000 is 250 above the minimum. Dragging below the panel stops at the minimum.
        double altitude = m - (double(mouse.Y) - panelY - panelHeight) * altitudeRange / panelHeight;
        altitude = std::max(altitude, m);
        // Only the mark follows the drag. The leg gets the altitude on release, so the course list
        // is not calculated again for every move.
        grabbedHandle->altitude = sideview::snapAltitude(altitude, altitudeUnit());
        return !inside;
      }
      if ((mouse.ButtonStates & irr::EMBSM_LEFT) && !pinch) emitSetPosition(at);
      return !inside;
    }
    case irr::EMIE_LMOUSE_LEFT_UP: {
      if (mapped && grabbedHandle) {
        if (pinch) return tapTest(inside, at);
        IProcedure* leg = grabbedHandle->procedure;
        const double altitude = grabbedHandle->altitude;
        grabbedHandle = nullptr;
        // A difference of up to one metre counts as a click on the handle, not as a change, and
        // goes on to the tap test. The negated comparison makes a NaN difference count as a
        // change.
        if (legInPlan(leg) && !(std::fabs(leg->getLocationAltitude() - altitude) <= kSameAltitude)) {
          leg->setLocationAltitude(altitude);
          procedureManager->calculateCourseList(true, true);
          return !inside;
        }
        return tapTest(inside, at);
      }
      // A handle can still be set here when the profile is no longer the one last drawn; the
      // pointer is dropped without being read.
      grabbedHandle = nullptr;
      if (!pinch) emitSetPosition(at);
      return tapTest(inside, at);
    }
    default:
      return !inside;
  }
}

bool SideViewPanel::onTouch(const irr::SEvent& event) {
  if (guiEnvironment && guiEnvironment->getFocus()) return true;
  const compat::STouch touch = compat::getTouch(event);
  if (touch.ID > 1) return true;
  const bool inside = touch.X >= panelX && touch.X < panelX + panelWidth && touch.Y >= panelY &&
                      touch.Y < panelY + panelHeight;
  const size_t id = touch.ID;
  const auto spread = [this] {
    const double dx = double(touchPosition[0].X) - touchPosition[1].X;
    const double dy = double(touchPosition[0].Y) - touchPosition[1].Y;
    return std::sqrt(dx * dx + dy * dy);
  };
  switch (touch.Event) {
    case compat::ETIE_PRESSED_DOWN:
      if (!inside) break;
      touchPosition[id] = vector2di(touch.X, touch.Y);
      // Taken again at each press: with one finger down the value has no use yet, and moves do
      // nothing until the second press has replaced it.
      pinchStartDistance = spread();
      pinchStartTop = topAltitude;
      touchDown[id] = true;
      break;
    case compat::ETIE_LEFT_UP:
      touchDown[id] = false;
      break;
    case compat::ETIE_MOVED:
      if (!touchDown[0] || !touchDown[1]) break;
      touchPosition[id] = vector2di(touch.X, touch.Y);
      // Fingers less than a pixel apart give no scale.
      if (pinchStartDistance >= 1.0 && spread() >= 1.0) {
        // Scaling from the values at the start keeps rounding errors from adding up over many
        // moves. A top of 3000 with the fingers spread from 100 to 200 pixels becomes 1500, a
        // closer view.
        topAltitude = pinchStartTop * pinchStartDistance / spread();
        autoRange = false;
      }
      break;
    default:
      break;
  }
  return !inside;
}

void SideViewPanel::emitSetPosition(const vector2di& position) {
  PointCall* profile = procedureManager ? procedureManager->getLastPointCall() : nullptr;
  if (!profile || panelWidth <= 0 || panelHeight <= 0) return;
  if (!(position.X >= panelX && position.X < panelX + panelWidth && position.Y >= panelY &&
        position.Y < panelY + panelHeight))
    return;
  const uint32_t n = profile->getSampleCount();
  // The product is formed in 64 bits so that a wide panel times many samples cannot overflow.
  // Pixel 100 of 400 with 1000 samples gives sample 250.
  const uint32_t i = uint32_t(uint64_t(uint32_t(position.X - panelX)) * n / uint32_t(panelWidth));
  // An empty profile gives index 0, which fails the first test; the second covers a positions list
  // shorter than the sample count.
  if (i >= n || i >= profile->positions.size()) return;
  const ChartPosition& sample = profile->positions[i];
  if (kTraceSentPositions)
    std::cout << "posIndex: " << i << " longitude: " << sample.longitude
              << " latitude: " << sample.latitude << std::endl;
  std::ostringstream longitude, latitude;
  longitude << sample.longitude;
  latitude << sample.latitude;
  if (PanelManager* panels = panelManager())
    panels->emitPanelEvent("gotoPos", {{"longitude", longitude.str()}, {"latitude", latitude.str()}},
                           true);
}
