#ifndef IAPPROACH_H_INCLUDED
#define IAPPROACH_H_INCLUDED

#include "AppRunway.h"
#include "FinalApproachFix.h"
#include "IProcedure.h"

#include <string>

class AirportElement;
class IChart;
class ICommonAppContext;
class IniFile;
class PanelManager;
class Runway;

// A leg to the threshold of one runway end: the airport and runway, the threshold of the
// chosen end (position and elevation), the final approach fix (FAF) and the final segment from
// the FAF down to the threshold. Its location is the airport (a chart element); it is never
// dragged. Poor runway data shows as red banners, one per kind (threshold, accuracy, load
// failure) and leg, which the leg takes back when it is deleted. The concrete legs (a straight-in
// final, a traffic circuit) name themselves by getAppId, which the record stores as "appId".
//
// The chart database and the banner are reached through the context's panel manager every
// time they are needed; the leg keeps neither.
class IApproach : public IProcedure {
 public:
  // How the FAF is given: distance and course from the threshold, a chart element, a position.
  enum FAFType { FAF_DISTANCE = 0, FAF_ELEMENT = 1, FAF_POSITION = 2 };

  // For a runway end chosen in the setup dialog. The general values come from the factory.
  // An airport index that names no airport with that runway, or a runway end of no known
  // elevation, gives an invalid leg (see isValid).
  IApproach(ICommonAppContext* context, const AppRunway& runway, const FinalApproachFix& faf,
            FAFType type, IProcedureFactory* factory);
  // Leg `index` of a saved flight plan's section: the common keys, then "fafAlt",
  // "fafPos.longitude", "fafPos.latitude" and the stored threshold ("threshold.longitude",
  // "threshold.latitude", "threshold.name"), which only identifies the runway end in today's
  // chart data: first by name, else the end whose threshold lies nearest. A location that is
  // not an airport with runways leaves the leg invalid, named "App: invalid", with the banner
  // "Invalid Approach Procedure: Airport or runway not found."; a FAF that is not a finite
  // number makes the record unusable (isRecordUsable false).
  IApproach(ICommonAppContext* context, IniFile* file, const std::string& section,
            unsigned index, IProcedureFactory* factory);
  // Takes the leg's banners back.
  ~IApproach() override;

  bool isDraggable() const override { return false; }
  // The common keys, then the approach keys and "appId".
  void insertInIni(IChart* chart, IniFile* file, const std::string& section,
                   unsigned index) override;
  // The FAF, not the end of the course list.
  ChartPosition getFinalPosition() const override { return faf; }
  // The final segment from the FAF to the threshold crossing altitude (threshold elevation +
  // 20 m, or + 1.5 altitude tolerances with the altitude check on); shows the threshold and
  // accuracy banners. The arguments are the concrete legs'. An invalid leg keeps its list.
  void calculateCourseList(const ChartPosition& start, double altitude, double course) override;
  std::string getName() const override { return name; }
  Type getType() const override { return Approach; }
  // The concrete leg's identifier, stored as "appId".
  virtual const std::string& getAppId() const = 0;

  // False for a leg whose airport or runway was not found; it flies nothing.
  bool isValid() const { return valid; }
  const AppRunway& getRunway() const { return runway; }
  ChartPosition getThreshold() const { return threshold; }
  // Whether the chart stores the threshold of the chosen end (else it is derived).
  bool isThresholdKnown() const { return thresholdKnown; }
  double getThresholdElevation() const { return thresholdElevation; }  // metres
  double getFAFAltitude() const { return fafAltitude; }                // metres
  // Threshold to FAF in metres, as of the last course list.
  double getFAFDistance() const { return fafDistance; }
  // The lower of the airport's and the runway's accuracy: 0 unknown, 1 low, 2 medium, 3+ good.
  int getAccuracy() const { return accuracy; }
  bool isRunwayLengthKnown() const { return runwayLengthKnown; }

  // The threshold crossing altitude of the final segment, metres.
  double thresholdCrossingAltitude() const;

 protected:
  // Applies the chart data of the runway end: accuracy, length known, name, threshold (with
  // the sideways shift of a parallel runway without stored thresholds), elevation. An end
  // without any known elevation (none stored, the airport's unknown) makes the leg invalid.
  void init(AirportElement* airport, Runway* runway, bool end0);
  // The leg's airport from today's chart; null when the location is no airport with runways.
  AirportElement* fetchAirport() const;
  IChart* chart() const;
  static IChart* chart(ICommonAppContext* context);
  PanelManager* panels() const;
  // A number of the record: 0 for a missing key or one without a number; a key holding a
  // number that is not finite ("nan", "inf") reads 0 and sets `bad`.
  static double recordValue(const IniFile& file, const std::string& section, unsigned index,
                            const char* field, bool& bad);

  ICommonAppContext* context;
  bool thresholdKnown = false;
  ChartPosition threshold;
  double thresholdElevation = 0.0;
  AppRunway runway;
  ChartPosition faf;
  double fafAltitude = 0.0;
  bool runwayLengthKnown = false;
  int accuracy = 0;
  std::string name;
  double fafDistance = 0.0;
  bool valid = false;

 private:
  // The banner owners: objects of this leg, one per kind of message.
  struct BannerOwner {
    char unused = 0;
  };
  void showBanner(BannerOwner& owner, const std::string& text);
  // The threshold and accuracy banners of this leg.
  void announceWarnings();
  void failLoad();

  BannerOwner thresholdBanner;
  BannerOwner accuracyBanner;
  BannerOwner failureBanner;
  bool accuracyLogged = false;
  // Whether the warnings were shown: at the first computation, and as the active leg.
  bool announced = false;
  bool announcedActive = false;
};

#endif
