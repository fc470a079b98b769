/*
 * Passes the stored flag to each new record and picks the display name by it.
 */
#include "records/factories/LocGsFactory.h"

#include "records/LocGs_Data.h"

std::unique_ptr<ISensorData> LocGsFactory::Create() {
  return std::make_unique<LocGs_Data>(localizer_);
}

std::string LocGsFactory::getName() { return localizer_ ? "Localizer" : "Glideslope"; }
