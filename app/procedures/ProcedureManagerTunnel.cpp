// The procedure manager's side of the tunnel thread: the gate model at start, the hand-over
// in Update, the collection of finished meshes and the order of the goodbye.
#include "Geodesy.h"
#include "ICommonAppContext.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "ProcedureTunnel.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "Timing.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <cmath>

namespace {

const char* const GATE_MODEL = "media/rect.b3d";
// Hand-overs lock the mutex the thread takes: at most one per 500 ms unless forced.
constexpr int32_t HAND_OVER_INTERVAL_MS = 499;
// Gate width and height of a leg that does not check its course or altitude.
constexpr float UNCHECKED_GATE_SIZE = 33.0f;  // metres

template <typename Record>
const Record* reading(SensorManager* sensors, ISensorData::Type type) {
  return sensors ? static_cast<const Record*>(readingOf(sensors->getDefaultSensor(type), type))
                 : nullptr;
}

}  // namespace

void ProcedureManager::createTunnel() {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  irr::scene::IMesh* model =
      panels ? panels->getMeshHWMapped(context->getPath(GATE_MODEL).c_str()) : nullptr;
  TunnelMeshBuilder::Gate gate;
  const std::string problem = TunnelMeshBuilder::mergeGate(model, gate);
  // Without a panel manager (tools, tests of the plan alone) there is nothing to draw it.
  if (!problem.empty() && panels)
    log(std::string("The 3D view shows no tunnel: the gate model ") + GATE_MODEL + ": " + problem +
        "\n");
  tunnel = std::make_unique<ProcedureTunnel>(std::move(gate), ProcedureTunnel::Options());
}

void ProcedureManager::destroyTunnel() {
  if (!tunnel) return;
  tunnel->stop();
  // Nodes on the meshes go before the meshes (only while a panel manager still exists).
  notifyNodesDelete();
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  tunnel->removeHardwareBuffers(device ? device->getVideoDriver() : nullptr);
  tunnel.reset();
}

void ProcedureManager::handOverToTunnel(bool force, IProcedure* leg) {
  if (!tunnel || !leg) return;
  const uint32_t now = uint32_t(getMilliSecs());
  if (!force && TimeDiff(now, lastHandOverTime) <= HAND_OVER_INTERVAL_MS) return;
  lastHandOverTime = now;

  PanelServices* services = panelServices(context);
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  const auto* position = reading<Position_Data>(sensors, ISensorData::POSITION_DATA);
  const auto* altitude = reading<Altitude_Data>(sensors, ISensorData::ALTITUDE_DATA);
  ProcedureTunnel::HandOver values;
  values.available = leg != nullProcedure && position && altitude;
  if (position) values.position = ChartPosition(position->longitude, position->latitude);
  if (altitude) values.altitude = altitude->altitude;
  values.positionTolerance =
      leg->getCheckCourse() ? float(2.0 * leg->getPositionTolerance()) : UNCHECKED_GATE_SIZE;
  values.altitudeTolerance =
      leg->getCheckAltitude() ? float(2.0 * leg->getAltitudeTolerance()) : UNCHECKED_GATE_SIZE;
  // The null procedure's list is empty: the tunnel then has nothing to follow.
  if (force) values.courses = &leg->getCourseList();
  tunnel->handOver(values);

  if (!tunnel->collect()) return;
  notifyNodesDelete();
  tunnel->showCollected();
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  if (panels) panels->OnProcedureMeshExchanged();
}

irr::scene::IMesh* ProcedureManager::getActiveMesh() const {
  return tunnel ? tunnel->getActiveMesh() : nullptr;
}

ChartPosition ProcedureManager::getActiveMeshPosition() const {
  return tunnel ? tunnel->getActiveMeshPosition() : ChartPosition();
}

float ProcedureManager::getActiveMeshAltitude() const {
  return tunnel ? tunnel->getActiveMeshAltitude() : 0.0f;
}
