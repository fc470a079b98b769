#ifndef BOXTESTSUPPORT_H_INCLUDED
#define BOXTESTSUPPORT_H_INCLUDED

// What the tests of the sensor box clients share: a sensor manager with every record factory
// that keeps the banner messages, and a free datagram port.

#include "FreeUdpPort.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorManager.h"
#include "SocketLayer.h"

#include <memory>
#include <string>
#include <vector>

struct BannerMessage {
  const void* owner;
  std::wstring text;
  int level;
  int durationMs;
};

struct BannerSensorManager {
  BannerSensorManager() {
    SensorManager::Environment env;
    env.setMessage = [this](const void* owner, const std::wstring& text, int level, int ms) {
      messages.push_back({owner, text, level, ms});
    };
    manager = std::make_unique<SensorManager>(std::move(env));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
      manager->addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
    }
  }
  // The newest message whose text holds the part, or null.
  const BannerMessage* find(const std::wstring& part) const {
    for (auto i = messages.rbegin(); i != messages.rend(); ++i) {
      if (i->text.find(part) != std::wstring::npos) return &*i;
    }
    return nullptr;
  }
  std::vector<BannerMessage> messages;
  std::unique_ptr<SensorManager> manager;
};

#endif
