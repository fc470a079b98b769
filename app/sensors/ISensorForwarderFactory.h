#ifndef ISENSORFORWARDERFACTORY_H_INCLUDED
#define ISENSORFORWARDERFACTORY_H_INCLUDED

#include <memory>
#include <string>

class IniFile;
class ISensorForwarder;

// One kind of forwarder. Its registration position is stored as "ForwarderFactory" in the
// forwarder sections ("F<j>") of "data/config.ini". A kind that keeps the defaults of the two
// ini operations makes forwarders that last for the current run only.
class ISensorForwarderFactory {
 public:
  // Runs the kind's settings editor for a new forwarder; true when accepted.
  virtual bool setup() = 0;
  // True when a forwarder is to be created from the section's settings.
  virtual bool loadSetupFromIni(IniFile* ini, std::string section) {
    (void)ini;
    (void)section;
    return false;
  }
  // True when the forwarder is to be persisted in the section.
  virtual bool saveSetupToIni(IniFile* ini, std::string section) {
    (void)ini;
    (void)section;
    return false;
  }
  // A new forwarder from the current settings; the caller owns it.
  virtual std::unique_ptr<ISensorForwarder> Create() = 0;
  // Stored as "ForwarderFactoryName".
  virtual std::string getName() = 0;
  virtual void OnScreenChanged() {}
  virtual ~ISensorForwarderFactory() = default;
};

#endif
