// The two readers of the suite's files. Each reads one file, hands its lines to the sink and
// reports its failures there, then returns so that the run goes on with the next file.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "versionlist/catalogue.hpp"
#include "versionlist/run_sink.hpp"

namespace versionlist {

// Hands the sink a failure of the file at path.
void ReportError(RunSink& sink, FailureKind kind, std::string_view path);

// Both readers take the file as its directory (ending in a separator) and its name, in that
// order: the path is dir + name, and the name alone is what the list shows.

// The marker lines of the executable dir + name, in file order.
void ScanVersionMarkers(platform::FileSystem& files, RunSink& sink, const std::string& dir,
                        const std::string& name);

// The definition line of dir + name, its header read with the given layout.
void ReadDefinitionHeader(platform::FileSystem& files, RunSink& sink, const std::string& dir,
                          const std::string& name, DefinitionLayout layout);

}  // namespace versionlist
