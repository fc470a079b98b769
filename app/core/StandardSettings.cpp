/*
 * Holds the standard text of the program's settings files as constants. The configuration is a raw
 * literal: backslashes, blanks at line ends and line breaks all reach the file unchanged, so a C++
 * comment put inside it would become part of the settings. General keys come first, then one
 * [P...] section per panel with its page, orientation and viewport. PanelCount, 169, is one above
 * the highest panel number, 168, not the number of sections. Panels sharing a page meet at their
 * viewport edges: P22 ends at 0.5 where P26 begins, so moving one edge means moving the other.
 */
#include "StandardSettings.h"

// The configuration is kept in the writer's own layout (sections and keys in byte order), so the
// text here is exactly the file that a fresh installation gets.
const char* const standardConfigINI = R"INI(ALTITUDE = ft
D0 = 0
D1 = 0
D10 = 0
D11 = 0
D12 = 0
D13 = 0
D14 = 0
D15 = 0
D16 = 0
D17 = 0
D18 = 0
D19 = 0
D2 = 0
D20 = 0
D3 = 0
D4 = 0
D5 = 0
D6 = 0
D7 = 0
D8 = 0
D9 = 0
DISTANCE = NM
ForwarderCount = 0
PRESSURE = Hg
PanelCount = 169
SPEED = knots
SensorCount = 1
TEMPERATURE = Celcius
VERTICAL_SPEED = ft/min
blacklist = AMA,\ PROTECT,\ FIR,\ O,\ DO,\ OTHER,\ UIR,\ E,\ CTA,\ AOR,\ AOR-S,\ MVA,\ MVA-S,\ MRVA,\ ZONE
drawFPS = 0
enableTrafficWarnings = 1
font = Ubuntu\ (Regular)
fontOffset = 0
inputColor.A = 255
inputColor.B = 200
inputColor.G = 200
inputColor.R = 200
major = 3
messagesDisabled = 0
minor = 1
optimized = 
orientation = landscape
preLandingReminder = 
screenMode = Auto
showPopups = 0
terrainDetailLevel = HIGH
trafficWarningAlitude = 10000
units = ft|nm|knots
useColoredButtons = 0

[P0]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 2
Portrait = 0
Sensor0 = -1
Sensor1 = -1
Sensor2 = -1
Sensor3 = -1
SensorCount = 0
Sight = 25000
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
altRange = 400
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
marks = 0
noseLength = 10
peaks = 1
pfdColor.A = 64
pfdColor.B = 128
pfdColor.G = 128
pfdColor.R = 128
pfdSize = 0.142857143
pfdVertRatio = 0.325
planeWidth = 20.0
pois = 1
privateAirports = 0
privateHeliports = 0
railways = 1
renderAltBar = 1
renderBank = 1
renderSpeedBar = 1
renderTrackBar = 1
renderTrueAirspeed = 0
renderTrueMagHeading = 0
renderVSpeedBar = 1
speedRange = 40
standAlone = 0
succeedingProcedures = 1
taxiways = 1
terrain = 1
terrainEnable = 1
textSize = 1
trackRange = 40
trafficFilterAlt = 0
useSkyBox = 1
vSpeedRange = 400
water = 1

[P1]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 3
Portrait = 0
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.09
pois = 1
privateAirports = 0
privateHeliports = 0
railways = 1
renderTrueAirspeed = 0
renderTrueMagHeading = 0
standAlone = 0
succeedingProcedures = 1
taxiways = 1
terrain = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P10]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 2
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P100]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0.3333333
ViewPortSY = 0
ViewPortTX = 0.4166667
ViewPortTY = 0.092737

[P101]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = ALTITUDE
ViewPortSX = 0.4166667
ViewPortSY = 0
ViewPortTX = 0.5
ViewPortTY = 0.092737

[P102]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0.5
ViewPortSY = 0
ViewPortTX = 0.5833333
ViewPortTY = 0.092737

[P103]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0.5833333
ViewPortSY = 0
ViewPortTX = 0.6666667
ViewPortTY = 0.092737

[P104]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0.9166666
ViewPortSY = 0
ViewPortTX = 1.0
ViewPortTY = 0.092737

[P105]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = ETE
ViewPortSX = 0.6666667
ViewPortSY = 0
ViewPortTX = 0.75
ViewPortTY = 0.092737

[P106]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = ETA
ViewPortSX = 0.75
ViewPortSY = 0
ViewPortTX = 0.8333333
ViewPortTY = 0.092737

[P107]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = UTC
ViewPortSX = 0.8333333
ViewPortSY = 0
ViewPortTX = 0.9166666
ViewPortTY = 0.092737

[P108]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 1
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782

[P109]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 1
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P11]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0.0
ViewPortSY = 0.75309
ViewPortTX = 0.121
ViewPortTY = 0.83540

[P110]
Color = 
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = HEADING
ViewPortSX = 0.1666667
ViewPortSY = 0
ViewPortTX = 0.25
ViewPortTY = 0.092737

[P111]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = BEARING
ViewPortSX = 0.25
ViewPortSY = 0
ViewPortTX = 0.3333333
ViewPortTY = 0.092737

[P112]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0.3333333
ViewPortSY = 0
ViewPortTX = 0.4166667
ViewPortTY = 0.092737

[P113]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = ALTITUDE
ViewPortSX = 0.4166667
ViewPortSY = 0
ViewPortTX = 0.5
ViewPortTY = 0.092737

[P114]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0.5
ViewPortSY = 0
ViewPortTX = 0.5833333
ViewPortTY = 0.092737

[P115]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0.5833333
ViewPortSY = 0
ViewPortTX = 0.6666667
ViewPortTY = 0.092737

[P116]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0.9166666
ViewPortSY = 0
ViewPortTX = 1.0
ViewPortTY = 0.092737

[P12]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = UTC
ViewPortSX = 0.0
ViewPortSY = 0.67079
ViewPortTX = 0.121
ViewPortTY = 0.75309

[P126]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = ETE
ViewPortSX = 0.6666667
ViewPortSY = 0
ViewPortTX = 0.75
ViewPortTY = 0.092737

[P127]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = ETA
ViewPortSX = 0.75
ViewPortSY = 0
ViewPortTX = 0.8333333
ViewPortTY = 0.092737

[P128]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 3
Portrait = 0
SensorCount = 0
Type = UTC
ViewPortSX = 0.8333333
ViewPortSY = 0
ViewPortTX = 0.9166666
ViewPortTY = 0.092737

[P129]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 3
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782

[P13]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = ETA
ViewPortSX = 0.0
ViewPortSY = 0.58849
ViewPortTX = 0.121
ViewPortTY = 0.67079

[P130]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 3
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P131]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = ALTITUDE_AGL
ViewPortSX = 0
ViewPortSY = 0.48
ViewPortTX = 0.13
ViewPortTY = 0.54

[P132]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = PRESSURE_ALTITUDE_INSIDE
ViewPortSX = 0
ViewPortSY = 0.42
ViewPortTX = 0.13
ViewPortTY = 0.48

[P133]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0
ViewPortSY = 0.36
ViewPortTX = 0.13
ViewPortTY = 0.42

[P134]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = UTC
ViewPortSX = 0
ViewPortSY = 0.30
ViewPortTX = 0.13
ViewPortTY = 0.36

[P135]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = ETA
ViewPortSX = 0
ViewPortSY = 0.24
ViewPortTX = 0.13
ViewPortTY = 0.30

[P136]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = ETE
ViewPortSX = 0
ViewPortSY = 0.18
ViewPortTX = 0.13
ViewPortTY = 0.24

[P137]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0
ViewPortSY = 0.12
ViewPortTX = 0.13
ViewPortTY = 0.18

[P138]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0
ViewPortSY = 0.06
ViewPortTX = 0.13
ViewPortTY = 0.12

[P139]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = ALTITUDE
ViewPortSX = 0.615
ViewPortSY = 0
ViewPortTX = 0.745
ViewPortTY = 0.06

[P14]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = ETE
ViewPortSX = 0.0
ViewPortSY = 0.50619
ViewPortTX = 0.121
ViewPortTY = 0.58849

[P140]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0.485
ViewPortSY = 0
ViewPortTX = 0.615
ViewPortTY = 0.06

[P141]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = BEARING
ViewPortSX = 0.355
ViewPortSY = 0
ViewPortTX = 0.485
ViewPortTY = 0.06

[P142]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 1
Portrait = 1
SensorCount = 0
Type = HEADING
ViewPortSX = 0.225
ViewPortSY = 0
ViewPortTX = 0.355
ViewPortTY = 0.06

[P143]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 1
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06

[P144]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 1
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P145]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = ALTITUDE_AGL
ViewPortSX = 0
ViewPortSY = 0.48
ViewPortTX = 0.13
ViewPortTY = 0.54

[P146]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = PRESSURE_ALTITUDE_INSIDE
ViewPortSX = 0
ViewPortSY = 0.42
ViewPortTX = 0.13
ViewPortTY = 0.48

[P147]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0
ViewPortSY = 0.36
ViewPortTX = 0.13
ViewPortTY = 0.42

[P148]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = UTC
ViewPortSX = 0
ViewPortSY = 0.30
ViewPortTX = 0.13
ViewPortTY = 0.36

[P149]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = ETA
ViewPortSX = 0
ViewPortSY = 0.24
ViewPortTX = 0.13
ViewPortTY = 0.30

[P15]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0.0
ViewPortSY = 0.42389
ViewPortTX = 0.121
ViewPortTY = 0.50619

[P150]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = ETE
ViewPortSX = 0
ViewPortSY = 0.18
ViewPortTX = 0.13
ViewPortTY = 0.24

[P151]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0
ViewPortSY = 0.12
ViewPortTX = 0.13
ViewPortTY = 0.18

[P152]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0
ViewPortSY = 0.06
ViewPortTX = 0.13
ViewPortTY = 0.12

[P153]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = ALTITUDE
ViewPortSX = 0.615
ViewPortSY = 0
ViewPortTX = 0.745
ViewPortTY = 0.06

[P154]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0.485
ViewPortSY = 0
ViewPortTX = 0.615
ViewPortTY = 0.06

[P155]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = BEARING
ViewPortSX = 0.355
ViewPortSY = 0
ViewPortTX = 0.485
ViewPortTY = 0.06

[P156]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 3
Portrait = 1
SensorCount = 0
Type = HEADING
ViewPortSX = 0.225
ViewPortSY = 0
ViewPortTX = 0.355
ViewPortTY = 0.06

[P157]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 3
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06

[P158]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 3
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P159]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 4
Portrait = 1
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0.4125
ViewPortTX = 1
ViewPortTY = 0.825
airspaces = 1
airspacesBelow = 9999
airways = 0
bgType = none
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
marks = 0
noseLength = 10
peaks = 1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
water = 1

[P16]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0.0
ViewPortSY = 0.34158
ViewPortTX = 0.121
ViewPortTY = 0.42389

[P160]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 4
Portrait = 1
SensorCount = 0
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.4125
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdVertRatio = 0.3
privateAirports = 0
renderAltBar = 1
renderBank = 1
renderSpeedBar = 1
renderTrackBar = 1
renderTrueAirspeed = 1
renderTrueMagHeading = 0
renderVSpeedBar = 1
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P161]
FactoryIndex = 16
FactoryName = SideViewPanel
Page = 4
Portrait = 1
ViewPortSX = 0
ViewPortSY = 0.825
ViewPortTX = 1
ViewPortTY = 1

[P162]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 4
Portrait = 0
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0.5
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.781
airspaces = 1
airspacesBelow = 9999
airways = 0
bgType = none
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
marks = 0
noseLength = 10
peaks = 1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
water = 1

[P163]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 4
Portrait = 0
SensorCount = 0
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.5
ViewPortTY = 0.781
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdVertRatio = 0.3
privateAirports = 0
renderAltBar = 1
renderBank = 1
renderSpeedBar = 1
renderTrackBar = 1
renderTrueAirspeed = 1
renderTrueMagHeading = 0
renderVSpeedBar = 1
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P164]
FactoryIndex = 16
FactoryName = SideViewPanel
Page = 4
Portrait = 0
ViewPortSX = 0
ViewPortSY = 0.781
ViewPortTX = 1
ViewPortTY = 1

[P165]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 4
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P166]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 4
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782

[P167]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 4
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06

[P168]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 4
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P17]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0.0
ViewPortSY = 0.25928
ViewPortTX = 0.121
ViewPortTY = 0.34158

[P18]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = BEARING
ViewPortSX = 0.0
ViewPortSY = 0.17698
ViewPortTX = 0.121
ViewPortTY = 0.25928

[P19]
Color = 
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 5
Portrait = 0
SensorCount = 0
Type = HEADING
ViewPortSX = 0.0
ViewPortSY = 0.0946782
ViewPortTX = 0.121
ViewPortTY = 0.17698

[P2]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 2
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782

[P20]
FactoryIndex = 9
FactoryName = Ground/AirSpeedIndicator
Page = 5
Portrait = 0
SensorCount = 0
ViewPortSX = 0.121
ViewPortSY = 0
ViewPortTX = 0.414
ViewPortTY = 0.494667
deltaDesc = 20
speedFallOff = 1.0

[P21]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 5
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P22]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 0
Portrait = 0
Sensor0 = -1
Sensor1 = -1
Sensor2 = -1
Sensor3 = -1
SensorCount = 0
Sight = 25000
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.5
ViewPortTY = 1
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdColor.A = 64
pfdColor.B = 128
pfdColor.G = 128
pfdColor.R = 128
pfdSize = 0.142857143
pfdVertRatio = 0.3
planeWidth = 20.0
privateAirports = 0
privateHeliports = 0
renderAltBar = 1
renderBank = 1
renderSpeedBar = 1
renderTrackBar = 1
renderTrueAirspeed = 0
renderTrueMagHeading = 0
renderVSpeedBar = 1
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P23]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 0
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782

[P24]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 0
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P25]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 6
Portrait = 0
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0.5
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.09
pois = 1
privateAirports = 0
privateHeliports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P26]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 0
Portrait = 0
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0.5
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.09
pois = 1
privateAirports = 0
privateHeliports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P27]
FactoryIndex = 15
FactoryName = Details
Page = 8
Portrait = 0
SensorCount = 
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1.001
ViewPortTY = 0.996568
airspaces = 1
airspacesBelow = 17000
airways = 0
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
marks = 0
noseLength = 10
peaks = 1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
water = 1

[P28]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 0
SensorCount = 0
Type = PRESSURE_ALTITUDE_INSIDE
ViewPortSX = 0.0
ViewPortSY = 0.83540
ViewPortTX = 0.121
ViewPortTY = 0.91770

[P29]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 6
Portrait = 0
SensorCount = 0
ViewPortSX = 0.058
ViewPortSY = 0
ViewPortTX = 0.14
ViewPortTY = 0.0946782

[P3]
DrawText? = 1
FactoryIndex = 1
FactoryName = TurnCoordinator
Page = 5
Portrait = 0
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0.121
ViewPortSY = 0.494667
ViewPortTX = 0.414
ViewPortTY = 1

[P30]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 6
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
privateAirports = 0
renderTrueAirspeed = 0
renderTrueMagHeading = 0
standAlone = 0
terrain = 1

[P31]
FactoryIndex = 11
FactoryName = G-Meter
Page = 6
Portrait = 0
SensorCount = 0
ViewPortSX = 0
ViewPortSY = 0.0946782
ViewPortTX = 0.1
ViewPortTY = 0.287226

[P32]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 6
Portrait = 0
SensorCount = 0
Sight = 25000
ViewPortSX = 0
ViewPortSY = 0.287226
ViewPortTX = 0.5
ViewPortTY = 0.710618
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdColor.A = 64
pfdColor.B = 128
pfdColor.G = 128
pfdColor.R = 128
pfdSize = 0.142857143
pfdVertRatio = 0.3
planeWidth = 20.0
privateAirports = 0
renderAltBar = 0
renderBank = 
renderSpeedBar = 0
renderTrackBar = 0
renderTrueAirspeed = 0
renderTrueMagHeading = 0
renderVSpeedBar = 0
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P33]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = HEADING
ViewPortSX = 0.15
ViewPortSY = 0
ViewPortTX = 0.235
ViewPortTY = 0.095742

[P34]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = BEARING
ViewPortSX = 0.235
ViewPortSY = 0
ViewPortTX = 0.32
ViewPortTY = 0.095742

[P35]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0.32
ViewPortSY = 0
ViewPortTX = 0.405
ViewPortTY = 0.095742

[P36]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = ALTITUDE
ViewPortSX = 0.405
ViewPortSY = 0
ViewPortTX = 0.49
ViewPortTY = 0.095742

[P37]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0.49
ViewPortSY = 0
ViewPortTX = 0.575
ViewPortTY = 0.095742

[P38]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0.575
ViewPortSY = 0
ViewPortTX = 0.66
ViewPortTY = 0.095742

[P39]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = ETE
ViewPortSX = 0.66
ViewPortSY = 0
ViewPortTX = 0.745
ViewPortTY = 0.095742

[P4]
FactoryIndex = 4
FactoryName = Altimeter
Page = 5
Portrait = 0
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.707
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.494667
airspaces = 1
airspacesBelow = 17000
airways = 0
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
marks = 0
noseLength = 10
peaks = 1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
water = 1

[P40]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = ETA
ViewPortSX = 0.745
ViewPortSY = 0
ViewPortTX = 0.83
ViewPortTY = 0.095742

[P41]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = UTC
ViewPortSX = 0.83
ViewPortSY = 0
ViewPortTX = 0.915
ViewPortTY = 0.095742

[P42]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 0
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0.915
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.095742

[P43]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 17
FactoryName = GlideInfoPanel
Page = 6
Portrait = 0
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0.095742
ViewPortTX = 0.5
ViewPortTY = 0.287226

[P44]
FactoryIndex = 16
FactoryName = SideViewPanel
Page = 6
Portrait = 0
SensorCount = 
ViewPortSX = 0
ViewPortSY = 0.710618
ViewPortTX = 0.5
ViewPortTY = 1
maxDist = 10000000

[P45]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 0
Portrait = 1
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0.5
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P46]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 0
Portrait = 1
SensorCount = 0
Sight = 25000
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.5
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdColor.A = 64
pfdColor.B = 128
pfdColor.G = 128
pfdColor.R = 128
pfdSize = 0.142857143
pfdVertRatio = 0.3
planeWidth = 20.0
privateAirports = 0
renderAltBar = 1
renderBank = 1
renderSpeedBar = 1
renderTrackBar = 1
renderTrueAirspeed = 0
renderTrueMagHeading = 0
renderVSpeedBar = 1
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P47]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 0
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P48]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 0
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06
airspaces = 1
airspacesBelow = 17000
airways = 0
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
marks = 0
noseLength = 10
peaks = 1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
water = 1

[P49]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 3
Portrait = 1
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P5]
FactoryIndex = 5
FactoryName = Compass
Page = 5
Portrait = 0
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.414
ViewPortSY = 0.494667
ViewPortTX = 0.707
ViewPortTY = 1
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
privateAirports = 0
renderTrueAirspeed = 0
renderTrueMagHeading = 0
standAlone = 0
terrain = 1

[P50]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 2
Portrait = 1
SensorCount = 0
Sight = 25000
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 1
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdColor.A = 64
pfdColor.B = 128
pfdColor.G = 128
pfdColor.R = 128
pfdSize = 0.142857143
pfdVertRatio = 0.3
planeWidth = 20.0
privateAirports = 0
renderAltBar = 1
renderBank = 1
renderSpeedBar = 1
renderTrackBar = 1
renderTrueAirspeed = 0
renderTrueMagHeading = 0
renderVSpeedBar = 1
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P51]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 2
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P52]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 2
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06

[P53]
FactoryIndex = 9
FactoryName = Ground/AirSpeedIndicator
Page = 5
Portrait = 1
SensorCount = 0
ViewPortSX = 0.13
ViewPortSY = 0
ViewPortTX = 0.565
ViewPortTY = 0.333
deltaDesc = 20
speedFallOff = 1.0

[P54]
FactoryIndex = 0
FactoryName = AttitudeIndicator
Page = 5
Portrait = 1
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.565
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.333

[P55]
DrawText? = 1
FactoryIndex = 1
FactoryName = TurnCoordinator
Page = 5
Portrait = 1
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0.13
ViewPortSY = 0.333
ViewPortTX = 0.565
ViewPortTY = 0.667

[P56]
FactoryIndex = 5
FactoryName = Compass
Page = 5
Portrait = 1
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.565
ViewPortSY = 0.333
ViewPortTX = 1
ViewPortTY = 0.667

[P57]
FactoryIndex = 4
FactoryName = Altimeter
Page = 5
Portrait = 1
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.13
ViewPortSY = 0.667
ViewPortTX = 0.565
ViewPortTY = 1

[P58]
FactoryIndex = 8
FactoryName = VerticalSpeedIndicator
Page = 5
Portrait = 1
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.565
ViewPortSY = 0.667
ViewPortTX = 1
ViewPortTY = 1

[P59]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 5
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P6]
FactoryIndex = 8
FactoryName = VerticalSpeedIndicator
Page = 5
Portrait = 0
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.707
ViewPortSY = 0.494667
ViewPortTX = 1
ViewPortTY = 1

[P60]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 5
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06

[P61]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = HEADING
ViewPortSX = 0
ViewPortSY = 0.06
ViewPortTX = 0.13
ViewPortTY = 0.12

[P62]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = BEARING
ViewPortSX = 0
ViewPortSY = 0.12
ViewPortTX = 0.13
ViewPortTY = 0.18

[P63]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0
ViewPortSY = 0.18
ViewPortTX = 0.13
ViewPortTY = 0.24

[P64]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0
ViewPortSY = 0.24
ViewPortTX = 0.13
ViewPortTY = 0.3

[P65]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0
ViewPortSY = 0.3
ViewPortTX = 0.13
ViewPortTY = 0.36

[P66]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = ETE
ViewPortSX = 0
ViewPortSY = 0.36
ViewPortTX = 0.13
ViewPortTY = 0.42

[P67]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = ETA
ViewPortSX = 0
ViewPortSY = 0.42
ViewPortTX = 0.13
ViewPortTY = 0.48

[P68]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = UTC
ViewPortSX = 0
ViewPortSY = 0.48
ViewPortTX = 0.13
ViewPortTY = 0.54

[P69]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0
ViewPortSY = 0.54
ViewPortTX = 0.13
ViewPortTY = 0.6

[P7]
FactoryIndex = 0
FactoryName = AttitudeIndicator
Page = 5
Portrait = 0
Sensor0 = -1
SensorCount = 1
ViewPortSX = 0.414
ViewPortSY = 0
ViewPortTX = 0.707
ViewPortTY = 0.494667

[P70]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = PRESSURE_ALTITUDE_INSIDE
ViewPortSX = 0
ViewPortSY = 0.6
ViewPortTX = 0.13
ViewPortTY = 0.66

[P71]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 1
SensorCount = 0
Type = ALTITUDE_AGL
ViewPortSX = 0
ViewPortSY = 0.66
ViewPortTX = 0.13
ViewPortTY = 0.72

[P72]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 6
Portrait = 1
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0.5
ViewPortTX = 1
ViewPortTY = 1
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P73]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 17
FactoryName = GlideInfoPanel
Page = 6
Portrait = 1
SensorCount = 0
ViewPortSX = 0.32
ViewPortSY = 0.18
ViewPortTX = 1
ViewPortTY = 0.3

[P74]
FactoryIndex = 11
FactoryName = G-Meter
Page = 6
Portrait = 1
SensorCount = 0
ViewPortSX = 0.13
ViewPortSY = 0.18
ViewPortTX = 0.32
ViewPortTY = 0.3

[P75]
FactoryIndex = 3
FactoryName = 3D-Map
Page = 6
Portrait = 1
SensorCount = 0
Sight = 25000
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1
ViewPortTY = 0.18
altRange = 400
closed = 0
glider = 0
heliports = 0
highIFR = 0
lowIFR = 1
lowObstacles = 0
pfdColor.A = 64
pfdColor.B = 128
pfdColor.G = 128
pfdColor.R = 128
pfdSize = 0.142857143
pfdVertRatio = 0.3
planeWidth = 20.0
privateAirports = 0
renderAltBar = 0
renderBank = 
renderSpeedBar = 0
renderTrackBar = 0
renderTrueAirspeed = 0
renderTrueMagHeading = 0
renderVSpeedBar = 0
speedRange = 40
standAlone = 0
terrain = 1
trackRange = 40
useSkyBox = 1
vSpeedRange = 400

[P76]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 6
Portrait = 1
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.1
ViewPortTY = 0.06

[P77]
FactoryIndex = 12
FactoryName = BatteryPanel
Page = 6
Portrait = 1
SensorCount = 0
ViewPortSX = 0.1
ViewPortSY = 0
ViewPortTX = 0.225
ViewPortTY = 0.06

[P78]
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = HEADING
ViewPortSX = 0
ViewPortSY = 0.06
ViewPortTX = 0.13
ViewPortTY = 0.12

[P79]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = BEARING
ViewPortSX = 0
ViewPortSY = 0.12
ViewPortTX = 0.13
ViewPortTY = 0.18

[P8]
FactoryIndex = 13
FactoryName = CheckListPanel
Page = 7
Portrait = 0
SensorCount = 0
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1.0
ViewPortTY = 1

[P80]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = GROUNDSPEED
ViewPortSX = 0
ViewPortSY = 0.18
ViewPortTX = 0.13
ViewPortTY = 0.24

[P81]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = ALTITUDE
ViewPortSX = 0
ViewPortSY = 0.24
ViewPortTX = 0.13
ViewPortTY = 0.3

[P82]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = NEXTWPT
ViewPortSX = 0
ViewPortSY = 0.3
ViewPortTX = 0.13
ViewPortTY = 0.36

[P83]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = DISTANCE
ViewPortSX = 0
ViewPortSY = 0.36
ViewPortTX = 0.13
ViewPortTY = 0.42

[P84]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = ETE
ViewPortSX = 0
ViewPortSY = 0.42
ViewPortTX = 0.13
ViewPortTY = 0.48

[P85]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = ETA
ViewPortSX = 0
ViewPortSY = 0.48
ViewPortTX = 0.13
ViewPortTY = 0.54

[P86]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = UTC
ViewPortSX = 0
ViewPortSY = 0.54
ViewPortTX = 0.13
ViewPortTY = 0.6

[P87]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = SATCOUNT
ViewPortSX = 0
ViewPortSY = 0.6
ViewPortTX = 0.13
ViewPortTY = 0.66

[P88]
FactoryIndex = 16
FactoryName = SideViewPanel
Page = 6
Portrait = 1
SensorCount = 0
ViewPortSX = 0.13
ViewPortSY = 0.3
ViewPortTX = 1
ViewPortTY = 0.5
maxDist = 10000000

[P89]
FactoryIndex = 13
FactoryName = CheckListPanel
Page = 7
Portrait = 1
SensorCount = 0
ViewPortSX = 0.0
ViewPortSY = 0.0
ViewPortTX = 1
ViewPortTY = 1

[P9]
FactoryIndex = 7
FactoryName = WarningLamp
Page = 5
Portrait = 0
SensorCount = 0
Type = DEFAULTSENSORS
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 0.056
ViewPortTY = 0.0946782

[P90]
FactoryIndex = 15
FactoryName = Details
Page = 8
Portrait = 1
SensorCount = 
ViewPortSX = 0.0
ViewPortSY = 0.0
ViewPortTX = 1
ViewPortTY = 1

[P91]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = PRESSURE_ALTITUDE_INSIDE
ViewPortSX = 0
ViewPortSY = 0.66
ViewPortTX = 0.13
ViewPortTY = 0.72

[P92]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 6
Portrait = 1
SensorCount = 0
Type = ALTITUDE_AGL
ViewPortSX = 0
ViewPortSY = 0.72
ViewPortTX = 0.13
ViewPortTY = 0.78

[P93]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Page = 5
Portrait = 0
SensorCount = 0
Type = ALTITUDE_AGL
ViewPortSX = 0.0
ViewPortSY = 0.91770
ViewPortTX = 0.121
ViewPortTY = 1

[P94]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 1
Portrait = 0
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1.0
ViewPortTY = 0.78
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P95]
FactoryIndex = 16
FactoryName = SideViewPanel
Page = 1
Portrait = 0
SensorCount = 0
ViewPortSX = 0
ViewPortSY = 0.78
ViewPortTX = 1.0
ViewPortTY = 1.0
maxDist = 10000000

[P96]
FactoryIndex = 2
FactoryName = 2D-Map
Page = 1
Portrait = 1
Sensor0 = -1
Sensor1 = -1
SensorCount = 2
ViewPortSX = 0
ViewPortSY = 0
ViewPortTX = 1.0
ViewPortTY = 0.8
airspaces = 1
airspacesBelow = 17000
airways = 0
bgType = auto
bgtype = auto
chartElements = 1
cities = 1
closed = 0
coastlines = 0
countryborders = 1
descriptions = 1
drawNose = 1
glider = 0
heliports = 0
highIFR = 0
highways = 1
irrelevant = 0
lowIFR = 1
lowObstacles = 0
mapElementSize = 0.05
marks = 0
maxElementDrawArea = 10000
noseLength = 10
peaks = 1
planeSize = 0.1
pois = 1
privateAirports = 0
railways = 1
succeedingProcedures = 1
taxiways = 1
terrainEnable = 1
textSize = 1
trafficFilterAlt = 0
transparency = 0
transpval = 128
useRTT = 1
water = 1

[P97]
FactoryIndex = 16
FactoryName = SideViewPanel
Page = 1
Portrait = 1
SensorCount = 0
ViewPortSX = 0
ViewPortSY = 0.8
ViewPortTX = 1.0
ViewPortTY = 1.0
maxDist = 10000000

[P98]
Color = 
Color.A = 255
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = HEADING
ViewPortSX = 0.1666667
ViewPortSY = 0
ViewPortTX = 0.25
ViewPortTY = 0.092737

[P99]
Color.B = 128
Color.G = 0
Color.R = 0
FactoryIndex = 6
FactoryName = OneSegmentPanel
Font = Roboto
Page = 1
Portrait = 0
SensorCount = 0
Type = BEARING
ViewPortSX = 0.25
ViewPortSY = 0
ViewPortTX = 0.3333333
ViewPortTY = 0.092737

)INI";

// Neighbouring literals are joined by the compiler without anything between them, so each line
// carries its own "\n"; leaving one out would run two settings together. All the biases and both
// times start at 0. The keys keep the byte order of the configuration text, in which capital
// letters sort before small ones, so the two Calib keys come last.
const char* const standardCalibrationINI = "AccLenBias = 0.0\n"
                                           "GyroBias.X = 0.0\n"
                                           "GyroBias.Y = 0.0\n"
                                           "GyroBias.Z = 0.0\n"
                                           "rateCalibEpochTime = 0\n"
                                           "restCalibEpochTime = 0\n";

// The Bluetooth lines end with the blank after the "=".
const char* const standardExtSensorConfigINI = "RS232BaudRate = 4800\n"
                                               "RS232Device = /dev/ttyUSB0\n"
                                               "btAddress = \n"
                                               "btDevice = \n"
                                               "mode = 0\n";

// The blanks inside these values stand as they are, whereas the font entry of the configuration
// text writes its blank with a backslash in front. The SSID text is a prompt to the user to enter
// the name of their own hotspot.
const char* const standardHotspotINI = "Key = blue lamp door\n"
                                       "SSID = ssid of your hotspot\n";

// One profile named Default; its speeds are in knots.
const char* const standardAircraftsINI = "aircraftCount = 1\n"
                                         "currentAircraft = 0\n"
                                         "\n"
                                         "[A0]\n"
                                         "ListCount = 0\n"
                                         "Name = Default\n"
                                         "Vbe = 55\n"
                                         "Vbg = 60\n"
                                         "Vfe = 100\n"
                                         "Vne = 200\n"
                                         "Vno = 120\n"
                                         "Vs = 55\n"
                                         "Vso = 45\n"
                                         "Vsse = -1\n"
                                         "inverseGlideRatio = 9.35\n"
                                         "icaoAddress = -1\n";
