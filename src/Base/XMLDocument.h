// The XML document model lives with the framework, whose entities read
// their settings from its elements.
#pragma once
#include "framework/XMLDocument.h"
