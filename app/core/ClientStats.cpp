/*
 * Turns the machine's figures into an RPC object, converting both numbers to long for
 * IntegerValue.
 */
#include "ClientStats.h"

#include "IRPC.h"

ObjectValue* ClientStats::create(const ClientStats& stats) {
  return new ObjectValue{{"os", createRPCValue(stats.os)},
                         {"memory", new IntegerValue(long(stats.memory))},
                         {"cpuCount", new IntegerValue(long(stats.cpuCount))}};
}
