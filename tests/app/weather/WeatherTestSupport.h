#ifndef WEATHERTESTSUPPORT_H_INCLUDED
#define WEATHERTESTSUPPORT_H_INCLUDED

// The weather server's queries and answers, as the tests of the web weather source serve them.

#include "FISWebSource.h"
#include "LoopbackHttpServer.h"

#include <string>
#include <vector>

// The path and query of the METAR or TAF download of these stations ("EDDF%20EDDS").
inline std::string weatherQuery(bool metar, const std::string& stations) {
  return std::string(FISWebSource::PATH) + "?" +
         (metar ? FISWebSource::METAR_QUERY : FISWebSource::TAF_QUERY) + stations;
}

// An answer of the weather server carrying these raw texts.
inline LoopbackHttpServer::Response weatherAnswer(const std::vector<std::string>& rawTexts,
                                                  int status = 200) {
  LoopbackHttpServer::Response r;
  r.status = status;
  r.contentType = "text/xml";
  r.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><data num_results=\"" +
           std::to_string(rawTexts.size()) + "\">";
  for (const auto& raw : rawTexts)
    r.body += "<METAR><raw_text>" + raw + "</raw_text><station_id>X</station_id></METAR>";
  r.body += "</data></response>";
  return r;
}

#endif
