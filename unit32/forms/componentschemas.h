#pragma once
// The stream layouts of the run-time component classes, one entry per class that a form may name.
#include <span>

#include "unit32/forms/componentdata.h"

std::span<const ComponentSchema> ComponentSchemas();
