#pragma once
// The whole JSON document type, for the files that build, walk or write documents themselves.
// Headers that only pass documents around include engine/resources/Resources.h, which declares
// JsonDocument without its template code.
#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
