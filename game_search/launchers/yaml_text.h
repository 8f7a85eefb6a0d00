#pragma once

#include <string>
#include <yaml-cpp/yaml.h>

// The launchers whose files are YAML read them through these, which never throw.
namespace game_search::launchers {

// A YAML text's top-level map, or an undefined node.
YAML::Node YamlMap(const std::string& text);

// The scalar under `key` of a map, or "".
std::string YamlScalar(const YAML::Node& map, const char* key);

// The node under `key` of a map, or an undefined node.
YAML::Node YamlAt(const YAML::Node& map, const char* key);

} // namespace game_search::launchers
