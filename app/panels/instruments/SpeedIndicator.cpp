#include "SpeedIndicator.h"

#include "records/AirSpeed_Data.h"
#include "AircraftManager.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "records/GroundSpeed_Data.h"
#include "records/shared/ReadingLimits.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Instrument.h"
#include "InstrumentReadings.h"
#include "InstrumentSetupDialog.h"
#include "IrrCompat.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "SensorReading.h"
#include "Skin.h"
#include "TextFitting.h"
#include "UnitConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Ticks every 5 units: more than this many means speeds no aircraft flies (a damaged profile),
// and the face stops there rather than hang the frame.
constexpr int MAX_TICKS = 2000;
// Speeds are whole numbers of a few hundred at most; a damaged profile's value is held here so
// that the conversions stay within int.
constexpr double SPEED_LIMIT = 1.0e6;

int toSpeed(double v) {
  return int(std::max(-SPEED_LIMIT, std::min(SPEED_LIMIT, v)));
}

// The scale's ends in knots from the profile: 0.7 Vso and Vne, each to the nearest ten.
int scaleStart(int Vso) {
  return toSpeed(float(Vso) * 0.7f / 10.f + 0.5f) * 10;
}
int scaleTop(int Vne) {
  return toSpeed(float(Vne) / 10.f + 0.5f) * 10;
}
// 20 kt are more than 10 units in every speed unit (10.3 m/s), so the ends, each taken to the
// next ten above in the unit, stay apart.
constexpr int MIN_SCALE_SPAN = 20;

irr::core::vector2di dialPoint(double centre, double radius, double angleDeg) {
  const double a = angleDeg * M_PI / 180.0;
  return irr::core::vector2di(int(centre + radius * std::sin(a)),
                              int(centre - radius * std::cos(a)));
}

bool overlaps(const irr::core::rect<int>& a, const irr::core::rect<int>& b) {
  return a.UpperLeftCorner.Y < b.LowerRightCorner.Y && a.LowerRightCorner.Y > b.UpperLeftCorner.Y &&
         a.LowerRightCorner.X > b.UpperLeftCorner.X && a.UpperLeftCorner.X < b.LowerRightCorner.X;
}

}  // namespace

double SpeedIndicator::knotsFactor(unsigned speedUnit) {
  if (speedUnit >= units::SPEED_UNIT_COUNT) return 1.0;
  return units::UnitConverter::speedFactors[speedUnit][units::KNOTS];
}

int SpeedIndicator::scaleEnd(int knots, double factor) {
  return int(toSpeed(knots * factor) / 10.0 + 1) * 10;
}

double SpeedIndicator::alpha(double speed, int scaleMin, int scaleMax, double fallOff) {
  if (scaleMin >= scaleMax) return 340.0;
  // Past either end of the scale the needle stays there: beyond 340° it would come round to
  // a plausible speed again.
  if (speed < scaleMin) return scaleMin < 1 ? 0.0 : std::max(0.0, 20.0 * speed / scaleMin);
  return std::min(340.0, 20.0 + 320.0 * std::pow((speed - scaleMin) / double(scaleMax - scaleMin), fallOff));
}

double SpeedIndicator::alpha(double speed) const {
  return alpha(speed, scaleMin, scaleMax, fallOff);
}

SpeedIndicator::Reading SpeedIndicator::choose(const AirSpeed_Data* air,
                                               const GroundSpeed_Data* ground) {
  if (isReading(air)) return {air->airSpeed, false, true};
  // Without a reading the needle rests at the scale's start under the flag.
  if (air && !ground) return {0.0, false, false};
  return {ground && ground->isInRange() ? ground->groundSpeed : 0.0, true, isReading(ground)};
}

SpeedIndicator::SpeedIndicator(ICommonAppContext* context, int scaleMin, int scaleMax, int Vs,
                               int Vno, int Vne, int Vsse, int Vso, int Vfe, double fallOff,
                               int labelStep)
    : context(context),
      drawer(context->getDrawer()),
      sensors(nullptr),
      panels(nullptr),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      fallOff(fallOff),
      labelStep(labelStep > 0 ? labelStep : 20),
      bezelBack(loadMediaTexture(context, "media/gauge_back_back.png")),
      bezel(loadMediaTexture(context, "media/gauge_back_alpha.png")),
      needle(loadMediaTexture(context, "media/alt_100.png")),
      arc(loadMediaTexture(context, "media/white.png")),
      tick(loadMediaTexture(context, "media/roundline.png")),
      bezelTint(0xFFFFFFFF),
      needleLayer(driver, drawer, renderTargetPool(context)),
      bezelLayer(driver, drawer, renderTargetPool(context)) {
  PanelServices* services = panelServices(context);
  units::UnitConverter* converter = services ? services->getUnitConverter() : nullptr;
  if (services) {
    sensors = services->getSensorManager();
    panels = services->getPanelManager();
  }
  factor =
      knotsFactor(converter ? converter->getDefaultUnit(units::SPEED) : unsigned(units::KNOTS));
  this->Vs = toSpeed(Vs * factor);
  this->Vno = toSpeed(Vno * factor);
  this->Vne = toSpeed(Vne * factor);
  this->Vsse = toSpeed(Vsse * factor);
  this->Vso = toSpeed(Vso * factor);
  this->Vfe = toSpeed(Vfe * factor);
  this->scaleMin = scaleEnd(scaleMin, factor);
  this->scaleMax = scaleEnd(scaleMax, factor);
  if (panels && panels->getSkin()) bezelTint = panels->getSkin()->getColor("bg");

  // A name of its own: the driver's cache finds textures by name.
  std::ostringstream name;
  name << static_cast<const void*>(this) << "_siRTT.png";
  if (!driver->queryFeature(irr::video::EVDF_RENDER_TO_TARGET)) return;
  face = driver->addRenderTargetTexture(irr::core::dimension2du(256, 256), name.str().c_str(),
                                        irr::video::ECF_A8R8G8B8);
  if (!face) return;
  if (services && services->getPanelManager()) {
    // The face is drawn between two frames of the loop.
    PanelSetupLoop loop = services->getPanelManager()->getSetupLoop();
    if (loop.yieldAndUpdate) loop.yieldAndUpdate();
  }
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                     irr::video::SColor(0xFFFF0000), 1.f, 0);
  const irr::core::rect<int> viewPort = driver->getViewPort();
  compat::setRenderTarget(driver, face, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                          irr::video::SColor(0xFF000000));
  renderGauge(irr::core::rect<int>(0, 0, 256, 256));
  compat::setRenderTarget(driver, nullptr, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                          irr::video::SColor(0xFF000000));
  driver->setViewPort(viewPort);
  driver->endScene();
}

SpeedIndicator::~SpeedIndicator() {
  if (face) driver->removeTexture(face);
}

void SpeedIndicator::renderGauge(irr::core::rect<int> rect) {
  const irr::core::rect<int> viewPort = driver->getViewPort();
  driver->setViewPort(rect);
  const double r = rect.getWidth() / 2.0;
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  irr::core::vector2df savedScale(1.f, 1.f);
  if (font) {
    savedScale = font->getDefaultScale();
    const irr::f32 s = font->calculateOptimalScale(L"O", irr::core::dimension2du(26, 26), -1);
    font->setDefaultScale(irr::core::vector2df(s, s));
  }

  irr::core::rect<int> lastLabel(0, 0, 0, 0);
  int ticks = 0;
  for (int g = scaleMin; g <= scaleMax && ticks < MAX_TICKS; g += 5, ++ticks) {
    const double a = alpha(g);
    if (g != Vne && g != Vsse) {
      const double inner = (g % 10 == 0 ? 0.75 : 0.85) * r;
      drawer->drawLine(tick, dialPoint(r, inner, a), dialPoint(r, 0.95 * r, a), 27, 0.5f);
    }
    if ((g - scaleMin) % labelStep != 0 || !font) continue;
    const std::wstring text = std::to_wstring(g);
    const irr::core::dimension2du size = font->getDimension(text.c_str());
    const double diagonal =
        std::sqrt(double(size.Width) * size.Width + double(size.Height) * size.Height);
    const irr::core::vector2di c = dialPoint(r, 0.75 * r - 0.5 * diagonal, a);
    const irr::core::rect<int> box(c.X - int(size.Width / 2), c.Y - int(size.Height / 2),
                                   c.X + int(size.Width / 2), c.Y + int(size.Height / 2));
    if (overlaps(box, lastLabel)) continue;
    font->draw(text.c_str(), box, irr::video::SColor(0xFFFFFFFF), true, true, &rect);
    lastLabel = box;
  }
  const auto mark = [&](int speed, irr::video::SColor colour) {
    drawer->setColor(colour);
    const double a = alpha(speed);
    drawer->drawLine(tick, dialPoint(r, 0.75 * r, a), dialPoint(r, 0.95 * r, a), 27, 0.5f);
  };
  if (Vne > 0) mark(Vne, irr::video::SColor(0xFFC80028));
  if (Vsse > 0) mark(Vsse, irr::video::SColor(0xFF0080FF));
  if (font) font->setDefaultScale(savedScale);
  drawer->setColor(irr::video::SColor(0xFFFFFFFF));

  const irr::core::vector2di centre{int(r), int(r)};
  const irr::s32 wide = irr::s32(std::round(0.234375 * r));
  const irr::s32 narrow = irr::s32(std::round(0.1171875 * r));
  // An arc whose end lies below its start (a profile's speeds out of order) would run the long
  // way round over the scale: it is left out.
  const auto band = [&](int from, int to, irr::s32 width) {
    if (from < to)
      drawer->drawArc(arc, centre, irr::f32(r), irr::f32(alpha(from) + 90),
                      irr::f32(alpha(to) + 90), 5.f, width, 0.5f);
  };
  band(Vso, Vfe, wide);
  drawer->setColor(irr::video::SColor(0xFF007D32));
  band(Vs, Vno, narrow);
  drawer->setColor(irr::video::SColor(0xFFFFE11F));
  band(Vno, Vne, narrow);
  drawer->setColor(irr::video::SColor(0xFFFFFFFF));
  driver->setViewPort(viewPort);
}

irr::core::rect<int> SpeedIndicator::groundSpeedLabelRect(const irr::core::rect<int>& square) {
  // Neither the hub, drawn over the face, nor the numbers of the scale may hide it.
  const irr::core::vector2di o = square.UpperLeftCorner;
  const int w = square.getWidth(), h = square.getHeight();
  return irr::core::rect<int>(o.X + int(0.28 * w), o.Y + int(0.58 * h), o.X + int(0.72 * w),
                              o.Y + int(0.68 * h));
}

void SpeedIndicator::render(irr::core::rect<int> panelRect) {
  const DialSquare d(panelRect);
  const irr::core::rect<int>& square = d.square;
  const int w = d.w;
  const int h = d.h;
  const irr::core::vector2di& P = d.centre;
  const irr::core::vector2di& S = d.face;
  const irr::core::vector2df middle(0.5f, 0.5f);
  const Reading reading =
      choose(static_cast<AirSpeed_Data*>(defaultRecord(sensors, ISensorData::AIRSPEED_DATA)),
             static_cast<GroundSpeed_Data*>(defaultRecord(sensors, ISensorData::GROUNDSPEED_DATA)));
  const irr::core::dimension2du screen = driver->getScreenSize();
  const irr::core::rect<int> whole(0, 0, int(screen.Width), int(screen.Height));

  const bool mirror = panels && panels->shallMirrorRTTsVertically();
  if (mirror) drawer->setMirroring(false, true);
  driver->setViewPort(square);
  if (face) {
    // The face covers its square (drawn on black): nothing under it shows through.
    drawer->setBlend(Drawer2D::Blend::SOLID);
    drawer->draw(face, P, S, 0.f, middle);
    drawer->setBlend(Drawer2D::Blend::OVER);
  }
  FlexibleFont* font = panels ? panels->getFlexibleFont() : nullptr;
  if (reading.groundSpeed && font) {
    driver->setViewPort(whole);
    drawTextFitted(font, L"GroundSpeed", groundSpeedLabelRect(square), irr::video::SColor(0xFFFF0000), true, true,
                   nullptr, false);
    driver->setViewPort(square);
  }
  if (mirror) drawer->setMirroring(false, true);
  if (needle) needleLayer.draw(needle, P, S, -irr::f32(alpha(reading.knots * factor)), middle);
  driver->setViewPort(whole);

  bezelLayer.draw(square.UpperLeftCorner, irr::core::vector2di(w, h), 0.f,
                  irr::core::vector2df(0.f, 0.f), bezelTint.color,
                  [&](const irr::core::vector2df& p, const irr::core::vector2df& s, irr::f32 r,
                      const irr::core::vector2df& o) {
                    drawer->setColor(bezelTint);
                    if (bezelBack) drawer->draw(bezelBack, p, s, r, o);
                    drawer->setColor(irr::video::SColor(0xFFFFFFFF));
                    if (bezel) drawer->draw(bezel, p, s, r, o);
                  });
  if (!reading.known) drawNotAvailableFlag(context, square);
}

bool SpeedIndicator::processEvent(irr::SEvent event) {
  (void)event;
  return true;
}

SpeedIndicatorFactory::SpeedIndicatorFactory(ICommonAppContext* context)
    : IPanelFactory(context, "media/speed_preview.png") {}

void SpeedIndicatorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  // Without a usable exponent every speed above the minimum would point at the scale's end.
  const double exponent = std::strtod(ini->get(section, "speedFallOff").c_str(), nullptr);
  fallOff = std::isfinite(exponent) && exponent > 0.0 ? exponent : 1.0;
  const long step = std::strtol(ini->get(section, "deltaDesc").c_str(), nullptr, 10);
  labelStep = step > 0 && step <= 1000000 ? int(step) : 20;
}

bool SpeedIndicatorFactory::setup(IniFile* ini, std::string section) {
  const bool ok = runInstrumentSetupDialog(
      context, ini, section,
      {{"speedFallOff", "Dash density at low speeds: ", "1.0", CommonIniEditor::DOUBLE},
       {"deltaDesc", "Difference between descriptions: ", "20", CommonIniEditor::INT}},
      false);
  ini->set(section, "SensorCount", "0");
  return ok;
}

IPanel* SpeedIndicatorFactory::Create() {
  PanelServices* services = panelServices(context);
  AircraftManager* aircraft = services ? services->getAircraftManager() : nullptr;
  const Aircraft* profile =
      aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
  const int Vso = profile ? profile->Vso : DEFAULT_VSO;
  const int Vs = profile ? profile->Vs : DEFAULT_VS;
  const int Vfe = profile ? profile->Vfe : DEFAULT_VFE;
  const int Vno = profile ? profile->Vno : DEFAULT_VNO;
  const int Vne = profile ? profile->Vne : DEFAULT_VNE;
  const int Vsse = profile ? profile->Vsse : DEFAULT_VSSE;
  int scaleMin = scaleStart(Vso);
  // A Vne beyond any airspeed a reading can have would squeeze every speed flown into the
  // scale's first degrees: the scale ends there.
  int scaleMax = std::min(scaleTop(Vne), scaleTop(int(limits::AIRSPEED_KT.high)));
  // A scale needs room between its ends in every unit: without Vne, or with a Vso above it, the
  // default profile's ends stand, so the dial never loses its scale.
  if (scaleMin < 0 || scaleMax < scaleMin + MIN_SCALE_SPAN) {
    scaleMin = scaleStart(DEFAULT_VSO);
    scaleMax = scaleTop(DEFAULT_VNE);
  }
  IPanel* panel = new SpeedIndicator(context, scaleMin, scaleMax, Vs, Vno, Vne, Vsse, Vso, Vfe,
                                     fallOff, labelStep);
  panel->factory = this;
  return panel;
}
