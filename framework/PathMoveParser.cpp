/*
 * Collects a path-move description as the XML parser walks the file: each Point element appends a
 * point, and the attributes of a PathMove element set the settings, so a later PathMove overrides
 * the keys it sets.
 */
#include "framework/PathMoveParser.h"

#include <cstring>
#include <string>

#include "base/Utils.h"

namespace OrvexFramework {

void PathMoveParser::StartElement(const char* name, const char** attributes) {
  XMLParser::StartElement(name, attributes);
  if (std::strcmp(name, "Point") == 0) {
    // Values by position: the first attribute is x, the second y; a
    // missing one counts as 0.
    Point point;
    // The attributes come as name, value pairs ended by a null name, so attributes[1] is the first
    // value; e.g. x="3" y="4" gives (3, 4).
    if (attributes[0]) {
      point.x = StringToFloat(attributes[1]);
      if (attributes[2]) point.y = StringToFloat(attributes[3]);
    }
    m_points.push_back(point);
  } else if (std::strcmp(name, "PathMove") == 0) {
    ReadSettings(attributes);
  }
}

void PathMoveParser::EndElement(const char* name) { XMLParser::EndElement(name); }

void PathMoveParser::ReadSettings(const char** attributes) {
  // Unknown keys are skipped, and a repeated key keeps its last value.
  for (const char** a = attributes; a[0]; a += 2) {
    const std::string key = a[0];
    const std::string value = a[1];
    if (key == "PathSmoothType")
      m_smoothType = FromString(value);
    else if (key == "Resolution")
      m_resolution = FromString(value);
    else if (key == "PolynomialDegree")
      m_polynomialDegree = FromString(value);
    else if (key == "IsCyclic")
      m_cyclic = StringToBool(value);
    else if (key == "ConcatenateFirstAndLast")
      m_concatenateFirstAndLast = StringToBool(value);
    else if (key == "Velocity")
      m_velocity = StringToFloat(value);
    else if (key == "Acceleration")
      m_acceleration = StringToFloat(value);
  }
}

}  // namespace OrvexFramework
