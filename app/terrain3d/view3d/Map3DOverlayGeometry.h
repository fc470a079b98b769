#ifndef MAP3DOVERLAYGEOMETRY_H_INCLUDED
#define MAP3DOVERLAYGEOMETRY_H_INCLUDED

#include <irrlicht.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where the 3D view's flight-data overlay puts its tapes, ticks, boxes and bars, and the texts
// it writes: pure functions of the panel's metrics and the sensor values, so that every
// position can be checked without drawing. Measured text sizes come in as arguments.
//
// Sensor values come in as std::optional; a value that is not finite counts as missing, so no
// position is ever computed from a NaN or an infinity. Positions are limited to a few million
// pixels, so that a wild but finite value cannot overflow an integer.
class Map3DOverlayGeometry {
 public:
  using Rect = irr::core::rect<int>;
  using Point = irr::core::vector2di;

  // Shared by every element of the overlay, computed once per frame.
  struct Metrics {
    int px = 0, py = 0, W = 0, H = 0;  // the panel rectangle
    int h = 0;                         // height of "O" in the GUI font
    int tapeMargin = 0;                // (5 h) div 2
    double r = 0.0;                    // tape width ratio
    double pfdVertRatio = 1.0;
    int cy = 0;      // py + H div 2
    double t = 0.0;  // tape height: r W / pfdVertRatio; 0 for a ratio not above 0
    Rect panel() const { return Rect(px, py, px + W, py + H); }
  };
  static Metrics metrics(const Rect& panel, int textHeight, double tapeWidthRatio,
                         double pfdVertRatio);

  // Inset by trunc(0.08 m) on every side, m the smaller of width and height.
  static Rect inner(const Rect& rect);

  // A value box widened to the left by trunc(tw 1.01 - width) and grown equally up and down
  // by g div 2, g = trunc(th 1.01 - height), each when positive.
  static Rect growBox(Rect box, int tw, int th);

  // A tick across a tape (y fixed) or across the track bar (x fixed).
  struct Line {
    Point from, to;
    int thickness = 0;
  };
  struct ColouredLine {
    Line line;
    irr::video::SColor colour;
  };
  // A tape label: the value written and the box it is centred in.
  struct Label {
    long long value = 0;
    Rect box;
  };

  // --- Speed tape
  struct SpeedReading {
    double value = 0.0;  // knots
    double time = 0.0;   // the record's timestamp
  };
  struct VSpeeds {  // knots
    int vso = 55, vs = 48, vfe = 105, vno = 140, vne = 200, vsse = -1;
  };
  struct SpeedInput {
    std::optional<SpeedReading> airspeed;     // indicated, type 9
    std::optional<SpeedReading> groundSpeed;  // type 6
    double knotsToUnit = 1.0;
    int speedRange = 40;
    VSpeeds vSpeeds;
    double trueAirspeed = -1.0;  // knots, -1 when not available
    bool renderTrueAirspeed = false;
  };
  struct Band {
    irr::video::SColor colour;
    Point position;
    irr::core::dimension2di size;
  };
  struct SpeedTape {
    bool drawn = false;  // false when the inner height is not above 0
    // False without an airspeed and a ground speed: the value box holds the flag "n/A" and
    // the tape no scale, bands or lines.
    bool hasValue = false;
    Rect tape, innerRect;
    double k = 0.0;          // pixels per speed unit; 0 without a scale
    double s = 0.0;          // the speed shown, in the speed unit
    std::wstring titleWord;  // "IAS " or "GS "
    std::vector<Band> bands;
    std::vector<ColouredLine> limitLines;  // red at Vne, blue at Vsse
    std::vector<Line> majorTicks, minorTicks;
    std::vector<Label> labels;
    Rect titleBox;
    std::wstring valueText;
    Rect valueBox;  // before it grows for its text
    bool groundSpeedBox = false;
    std::wstring groundSpeedText;
    bool trueAirspeedBox = false;
    std::wstring trueAirspeedText;
  };
  // Everything of the speed tape that needs no text measure.
  static SpeedTape speedTape(const Metrics& m, const SpeedInput& in);
  // "n/A" below 0, "0" below 15 kt, else the rounded speed in the unit.
  static std::wstring trueAirspeedText(double knots, double knotsToUnit);

  // The ground-speed and true-airspeed boxes below a tape: label height lh and value height
  // vh; the box and its label and value rectangles.
  struct InfoBox {
    Rect frame, label, value;
  };
  static InfoBox infoBox(const Rect& tape, int y, int lh, int vh, int panelBottom);
  // A value pointer right of a (grown) box: position and size.
  struct Quad {
    Point position;
    irr::core::dimension2di size;
    float rotation = 0.f;
  };
  static Quad valuePointer(const Rect& box, int innerWidth, double widthFactor);

  // --- Angle-of-attack gauge
  struct AoA {
    bool drawn = false;
    int texture = 0;  // 0..6
    Rect gauge, pointer;
  };
  // Needs a warning level below 2, a finite angle and a finite maximum above 0.
  static AoA angleOfAttack(const Metrics& m, int warningLevel, std::optional<float> angle,
                           std::optional<float> maximum, float gaugeAspect, float pointerAspect);

  // --- Bank display
  // The symbol size z of the pilot view and the bank display.
  static float symbolSize(const Metrics& m, int screenHeight);
  struct Bank {
    Rect box;  // the gauge, twice as wide as high
    int c = 0, w = 0, hb = 0, w16 = 0;
    // Where the slip arrow stands; none without an acceleration reading, as a centred arrow
    // would tell of a coordinated flight that nothing measured.
    std::optional<int> slipArrowX;
    Rect flag;  // below the scale's centre: the flag "n/A" without an attitude reading
  };
  static Bank bank(const Metrics& m, float z, std::optional<double> lateralRatio);
  // The attitude-failure flag's box: nine tenths of the width between the tapes' columns, one
  // and a half text lines high, centred across, just above the track bar and clear of the
  // centre (where the chase view's model stands); above the centre where no room is left.
  static Rect attitudeFlag(const Metrics& m);

  // --- Track bar
  struct Procedure {
    double bearing = -1.0;      // degrees
    double length = -1.0;       // nautical miles, -1 unknown
    long long ete = -1;         // seconds, -1 unknown
    std::wstring elementLabel;  // empty without a chart element
  };
  struct TrackInput {
    std::optional<double> heading;       // degrees
    std::optional<double> lateralRatio;  // acceleration record's lateral ratio
    std::optional<double> turnRate;      // the smoothed rate shown, degrees per second
    int trackRange = 40;
    double bigOverDefault = 1.4;  // big scale x factor over the default one
  };
  struct TrackBar {
    bool drawn = false;  // false when the inner width or height is not above 0
    Rect bar, innerRect;
    double k = 0.0;  // pixels per degree
    int cx = 0, yt = 0;
    std::vector<ColouredLine> slipMarks;  // ball (with a record), centre, two quarter marks
    bool ball = false;
    std::vector<Line> majorTicks, minorTicks;
  };
  static TrackBar trackBar(const Metrics& m, const TrackInput& in);
  // Offset of a heading value on the bar from ix0: trunc(iw div 2 - AngleDiff(heading, v) k).
  static int trackOffset(const TrackBar& bar, double heading, double value);

  struct TurnRate {
    bool arrow = false;
    Quad arrowQuad;
    std::wstring text;
    Rect box;      // centred on x below the bar
    Quad pointer;  // above the box, pointing up to the bar
  };
  // The turn-rate window's geometry for a text measured (tw, th).
  static TurnRate turnRate(const TrackBar& bar, double rate, int tw, int th);
  static std::wstring turnRateText(double rate);

  enum class BearingPlace { LEFT, ON_BAR, RIGHT };
  struct Bearing {
    bool drawn = false;
    BearingPlace place = BearingPlace::ON_BAR;
    std::wstring text;
    Rect label;
    Quad pointer;
    bool mirrored = false;
  };
  static Bearing bearing(const TrackBar& bar, int h, std::optional<double> heading,
                         double bearingDegrees, int tw);
  static std::wstring bearingText(double bearingDegrees);
  // Element label, distance in the unit, and the time to go: "EDDS 10.0NM 01:01h".
  static std::wstring procedureText(const Procedure& procedure, double nmToUnit,
                                    const std::wstring& unitLabel);
  static std::wstring eteText(long long seconds);  // "" for unknown or a week or more
  static Rect procedureBox(const Rect& panel, int yi, int tw, int h);

  // The current-heading box above the ticks and its pointer; without a heading the box holds
  // the flag "n/A" (hasValue false) and no pointer is drawn.
  struct HeadingBox {
    bool hasValue = false;
    std::wstring text;
    Rect box;
    Quad pointer;
  };
  // tw: the width of headingText(heading) as drawn.
  static HeadingBox headingBox(const TrackBar& bar, int h, std::optional<double> heading, int tw);
  // The box's text: the rounded heading, or the flag "n/A" without one.
  static std::wstring headingText(std::optional<double> heading);

  // --- Heading readout
  struct HeadingReadout {
    std::wstring label, value;
  };
  static HeadingReadout headingReadout(int warningLevel, bool hasRecord, float trueHeading,
                                       float magneticHeading);

  // --- Altitude tape
  struct AltitudeInput {
    std::optional<double> indicatedAltitude;  // metres
    std::optional<double> altitude;           // metres, the altitude member
    std::optional<double> safetyHeight;       // metres
    std::optional<double> elevation;          // metres, terrain under the aircraft
    bool terrain = false;
    double metresToUnit = 1.0 / 0.3048;
    int altRange = 400;
  };
  struct SafetyMarker {
    bool drawn = false;
    std::wstring text;
    int q = 0;
    irr::video::SColor colour;
    Rect box;
    bool pointer = false;  // within the inner tape: pointer and "pfdLabel", else "pfdLabel2"
    Quad pointerQuad;
  };
  struct AltitudeTape {
    bool drawn = false;
    Rect tape, innerRect;
    double k = 0.0;
    bool hasValue = false;  // without: large holds the flag "n/A", and there is no scale
    long long a = 0;        // altitude in the unit
    std::vector<Line> majorTicks, minorTicks;
    std::vector<Label> labels;  // value: v div 100
    Rect titleBox;
    std::wstring large, small;
    Rect valueBox;  // before it grows
  };
  static AltitudeTape altitudeTape(const Metrics& m, const AltitudeInput& in);
  // Split of the altitude readout: "12" + "30" for 1230, "980" and "-1250" whole.
  static void splitAltitude(long long a, std::wstring& large, std::wstring& small);
  static irr::video::SColor safetyColour(double clearanceFeet);
  // textWidth: the marker text's width in the GUI font.
  static SafetyMarker safetyMarker(const Metrics& m, const AltitudeTape& tape,
                                   const AltitudeInput& in, int textWidth);
  static Rect altimeterBox(const AltitudeTape& tape, const SafetyMarker& marker, int h);
  // Height above ground: drawn with the terrain layer and an elevation not within 0.0001 of 0.
  static bool aglShown(const AltitudeInput& in);
  static std::wstring aglText(const AltitudeInput& in, const std::wstring& unitLabel);
  static Rect aglBox(const Metrics& m, const Rect& altimeterBox, int h);

  // --- Vertical-speed tape
  struct VSpeedTick {
    Line line;
    std::wstring label;  // odd ticks only
    int y = 0;
  };
  struct VSpeedTape {
    bool drawn = false;
    Rect tape;
    Rect titleBox;
    int bottom = 0, u = 0, w = 0, xl = 0, xt = 0;
    std::vector<VSpeedTick> ticks;
    bool hasValue = false;  // without: valueText is the flag "n/A", in the middle
    long long vs = 0;       // feet per minute
    std::wstring valueText;
    int yc = 0;  // the value box's centre
  };
  // fpmToUnit: 1 when the unit is feet per minute (the text is then to the nearest ten).
  static VSpeedTape vSpeedTape(const Metrics& m, std::optional<double> metresPerSecond,
                               double fpmToUnit, bool unitIsFeetPerMinute);
  static std::wstring vSpeedText(long long fpm, double fpmToUnit, bool unitIsFeetPerMinute);
  static Rect vSpeedBox(const VSpeedTape& tape, int th);

  // --- Pilot view
  // Localizer and glideslope amplitudes (90 and 150 Hz) to a deviation in pixels, limited to
  // half the panel's width (localizer) or height (glideslope); none for amplitudes that are
  // not finite, negative, summing below 0.00001 or with no positive denominator.
  static std::optional<double> deviation(double a90, double a150, int m, double limit);
  static std::optional<Line> localizerBar(int W, int H, double a90, double a150, int thickness);
  static std::optional<Line> glideslopeBar(int W, int H, double a90, double a150, int thickness);
  // A segment scaled about its midpoint to the given length; none for a segment of no length
  // or with a coordinate that is not finite.
  static std::optional<std::pair<irr::core::vector2df, irr::core::vector2df>> stretch(
      irr::core::vector2df a, irr::core::vector2df b, double length);

  // The turn-rate smoothing: averages over windows of 0.2 s; the rate shown is the mean of the
  // last closed window. Starts with sum 0 and count 1, so the first frame shows 0.
  class TurnRateAverage {
   public:
    // Adds one sample at time t (seconds) and returns the rate to show. A sample or time that
    // is not finite changes nothing.
    double add(double t, double rate);
    double get() const { return average; }

   private:
    double average = 0.0, windowStart = 0.0, sum = 0.0;
    int count = 1;
  };

  // --- Helpers
  // trunc(x), limited to a few million pixels; 0 for NaN.
  static int pixel(double x);
  // round(x), halves away from zero, limited to +-1e15; 0 for NaN.
  static long long roundLimited(double x);
  // A marker's centre on a tape running from top to bottom, limited to half a text height h
  // beyond either end: a value past the scale stays in sight next to the tape's end, clear of
  // the boxes around the tape.
  static int nearTape(long long centre, int top, int bottom, int h);
  // A value that is not finite counts as missing.
  static std::optional<double> finite(std::optional<double> value);
};

#endif
