// The overlay's geometry of one frame at 1280 x 800: every tape, box and bar the frame places,
// with the tick loops at the factory's ranges and at a track range past a full circle.
#include "Map3DOverlayGeometry.h"

#include <benchmark/benchmark.h>

namespace {

using G = Map3DOverlayGeometry;

void placeFrame(benchmark::State& state) {
  const G::Rect panel(0, 0, 1280, 800);
  G::SpeedInput speed;
  speed.airspeed = G::SpeedReading{104.3, 1.0};
  speed.groundSpeed = G::SpeedReading{98.0, 1.0};
  G::AltitudeInput altitude;
  altitude.indicatedAltitude = altitude.altitude = 1234.0;
  altitude.safetyHeight = 1100.0;
  altitude.elevation = 800.0;
  altitude.terrain = true;
  G::TrackInput track;
  track.heading = 355.0;
  track.lateralRatio = 0.1;
  track.turnRate = 2.5;
  track.trackRange = int(state.range(0));
  for (auto _ : state) {
    const G::Metrics m = G::metrics(panel, 14, 0.142857143, 0.3);
    const G::SpeedTape st = G::speedTape(m, speed);
    const G::AltitudeTape at = G::altitudeTape(m, altitude);
    const G::SafetyMarker sm = G::safetyMarker(m, at, altitude, 30);
    const G::VSpeedTape vt = G::vSpeedTape(m, 2.54, 1.0, true);
    const G::TrackBar tb = G::trackBar(m, track);
    const G::TurnRate tr = G::turnRate(tb, 2.5, 40, 14);
    const G::Bearing br = G::bearing(tb, 14, 355.0, 10.0, 20);
    const G::Bank bank = G::bank(m, G::symbolSize(m, 800), 0.1);
    const G::AoA aoa = G::angleOfAttack(m, 0, 5.f, 10.f, 0.5f, 2.f);
    benchmark::DoNotOptimize(st.labels.data());
    benchmark::DoNotOptimize(at.labels.data());
    benchmark::DoNotOptimize(tb.majorTicks.data());
    benchmark::DoNotOptimize(sm.q + vt.yc + tr.box.UpperLeftCorner.X + br.label.UpperLeftCorner.X +
                             bank.c + aoa.texture);
  }
}
BENCHMARK(placeFrame)->Arg(40)->Arg(400);

}  // namespace
