#pragma once

// The command-line reader lives in the app layer (the windowed terminal takes the same options).
#include "app/cmdargs.h"

namespace orv::cli {

using CliError = orv::TCmdError;
using TCliArgs = orv::TCmdArgs;
using orv::ParseNumber;

} // namespace orv::cli
