/*
 * Lets the sensor tests watch a SensorManager without real devices. The factories create the fake
 * sensors and forwarders, which write their calls into one shared Journal, deletions included, so
 * a test can compare the order of events across objects. Behaviour is set through public fields,
 * which a test may change between calls. The journal is held by raw pointer and destructors write
 * to it, so it must outlive the fakes that were given it. Helpers build ini files, register the
 * record factories and catch banner messages.
 */
#ifndef SENSORMANAGERTESTSUPPORT_H_INCLUDED
#define SENSORMANAGERTESTSUPPORT_H_INCLUDED

// Fake sensors, sensor factories and forwarders that record what the manager does with them,
// and a manager whose banner messages are captured.

#include "ISensor.h"
#include "ISensorFactory.h"
#include "ISensorForwarder.h"
#include "ISensorForwarderFactory.h"
#include "IniFile.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// What the fakes did, in order ("update A", "forward B to F0", "delete A", ...).
using Journal = std::vector<std::string>;

class FakeSensor : public ISensor {
public:
    FakeSensor(std::string name, std::vector<ISensorData::Type> types, Journal* journal)
        : name(std::move(name)), types(std::move(types)), journal(journal)
    {
    }
    ~FakeSensor() override
    {
        if (journal)
            journal->push_back("delete " + name);
    }

    std::string getName() override { return name; }
    bool Update() override
    {
        if (journal)
            journal->push_back("update " + name);
        return hasNewData;
    }
    // The type is ignored: one flag answers for all types and is also what Update returns. Nothing
    // here clears it, so a sensor keeps reporting new data until the test resets hasNewData.
    bool lastTimeUpdated(ISensorData::Type) override { return hasNewData; }
    ISensorData* getData(ISensorData::Type type) override
    {
        // find is used instead of operator[] so that a query adds no empty entry. The result is
        // null for a type without a record, even if types lists it, and a record of an unlisted
        // type is still returned.
        auto it = records.find(type);
        return it == records.end() ? nullptr : it->second.get();
    }
    bool isDataTypeSupported(ISensorData::Type type) override
    {
        for (auto t : types)
            if (t == type)
                return true;
        return false;
    }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
    WarningLevel getWarning(ISensorData::Type type) override
    {
        auto it = warnings.find(type);
        return it == warnings.end() ? GOOD : it->second;
    }
    bool OnCalibrate() override
    {
        if (journal)
            journal->push_back("calibrate " + name);
        return calibrates;
    }

    // Sets the record of its type; the sensor owns it.
    template <typename T>
    T* set(std::unique_ptr<T> record)
    {
        T* raw = record.get();
        // The move happens inside the assignment, after the key was read through record. Setting a
        // second record of the same type deletes the first, so pointers returned earlier for that
        // type dangle.
        records[record->getType()] = std::move(record);
        return raw;
    }

    std::string name;
    std::vector<ISensorData::Type> types;
    // May be null, which turns recording off.
    Journal* journal;
    bool hasNewData = false;
    bool calibrates = false;
    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
    // A type without an entry reads as GOOD.
    std::map<ISensorData::Type, WarningLevel> warnings;
};

// Makes FakeSensors named "<factory name>@<section>".
class FakeSensorFactory : public ISensorFactory {
public:
    FakeSensorFactory(std::string name, std::vector<ISensorData::Type> types, Journal* journal)
        : name(std::move(name)), types(std::move(types)), journal(journal)
    {
    }
    // Only the section name is kept. It has to be loaded before Create, which builds the sensor's
    // name from it: factory "Alpha" and section "S1" give "Alpha@S1".
    void loadSetupFromIni(IniFile*, std::string section) override { loadedSection = section; }
    bool setup(IniFile* ini, std::string section) override
    {
        // The mark shows a test which factory was run on which section; a refusal writes nothing.
        if (accepts)
            ini->set(section, "setupBy", name);
        return accepts;
    }
    std::unique_ptr<ISensor> Create() override
    {
        auto sensor = std::make_unique<FakeSensor>(name + "@" + loadedSection, types, journal);
        // Not owned: valid only while the created sensor lives, and overwritten by the next
        // Create.
        lastCreated = sensor.get();
        return sensor;
    }
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
    bool isDataTypeSupported(ISensorData::Type type) override
    {
        for (auto t : types)
            if (t == type)
                return true;
        return false;
    }

    std::string name;
    std::vector<ISensorData::Type> types;
    Journal* journal;
    bool accepts = true;
    std::string loadedSection;
    FakeSensor* lastCreated = nullptr;
};

class FakeForwarder : public ISensorForwarder {
public:
    FakeForwarder(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {}
    // No null check here, unlike in FakeSensor: a forwarder needs a journal.
    ~FakeForwarder() override { journal->push_back("delete " + name); }
    void forward(ISensor* sensor) override
    {
        journal->push_back("forward " + sensor->getName() + " to " + name);
    }
    void forwardUnchanged(ISensor* sensor) override
    {
        journal->push_back("unchanged " + sensor->getName() + " to " + name);
    }
    void setForwardPeriod(int) override {}
    std::string getName() override { return name; }
    void setPause(bool pause) override { journal->push_back((pause ? "pause " : "resume ") + name); }

    std::string name;
    Journal* journal;
};

// Persists its forwarders with a key "target" when `persists`; restores sections whose
// "target" is not empty. Forwarders are named after their target.
class FakeForwarderFactory : public ISensorForwarderFactory {
public:
    FakeForwarderFactory(bool persists, Journal* journal) : persists(persists), journal(journal) {}
    bool setup() override { return true; }
    bool loadSetupFromIni(IniFile* ini, std::string section) override
    {
        if (!persists)
            return false;  // the default: never restored
        // One target is held at a time. Create and saveSetupToIni use the one loaded last, so each
        // section must be loaded right before its forwarder is created.
        target = ini->get(section, "target");
        return !target.empty();
    }
    bool saveSetupToIni(IniFile* ini, std::string section) override
    {
        if (persists)
            ini->set(section, "target", target);
        return persists;
    }
    std::unique_ptr<ISensorForwarder> Create() override
    {
        return std::make_unique<FakeForwarder>(target, journal);
    }
    std::string getName() override { return persists ? "Persisting" : "ThisRunOnly"; }

    bool persists;
    Journal* journal;
    std::string target;
};

inline IniFile iniOf(const std::string& text)
{
    IniFile ini;
    ini.setFromString(text);
    return ini;
}

inline IniFile fixtureIni(const std::string& name)
{
    return IniFile(std::string(VELTRIN_FIXTURES_DIR) + "/sensors/" + name);
}

inline void registerRecordFactories(SensorManager& manager)
{
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        manager.addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
}

struct BannerMessage {
    const void* owner;
    std::wstring text;
    int level;
    int durationMs;
};

// The banner as the manager sees it: what is shown per owner, and every call in order.
struct FakeBanner {
    // A second message from an owner replaces the first here, while posted keeps both.
    std::map<const void*, BannerMessage> shown;
    std::vector<BannerMessage> posted;
    std::vector<const void*> removed;

    // Both callbacks capture this, so the banner must not be moved or destroyed while they can
    // still be called.
    void wire(SensorManager::Environment& env)
    {
        env.setMessage = [this](const void* owner, const std::wstring& text, int level, int ms) {
            shown[owner] = BannerMessage{owner, text, level, ms};
            posted.push_back(BannerMessage{owner, text, level, ms});
        };
        env.removeMessage = [this](const void* owner) {
            shown.erase(owner);
            removed.push_back(owner);
        };
    }
};

#endif
