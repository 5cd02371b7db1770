// The content checks of the wind components, run on component entries as a level file gives them.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/component_checks.h"

namespace {

using engine::content::ComponentChecks;
using engine::content::ComponentFields;

struct WindEntry {
  const char* name;
  const char* type;
  const char* fields;                       // the entry's fields as JSON
  std::vector<std::string> refComponents;   // component types on the object a reference names
  std::vector<std::string> faultyFields;    // fields the issues name, in order
};
void PrintTo(const WindEntry& c, std::ostream* os) { *os << c.name; }

class WindChecks : public testing::TestWithParam<WindEntry> {};

TEST_P(WindChecks, ReportTheFieldsAtFault) {
  const WindEntry& c = GetParam();
  const nlohmann::json doc = nlohmann::json::parse(c.fields);
  std::vector<ComponentFields::Value> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) values.push_back({it.key(), &it.value(), "/" + it.key(), true});
  const std::vector<std::string> refs = c.refComponents;
  ComponentFields fields(c.type, "/objects/0/components/0", values,
                         [refs](const nlohmann::json&) { return std::optional<std::vector<std::string>>(refs); });
  ASSERT_TRUE(ComponentChecks::Has(c.type));
  std::vector<std::string> faulty;
  for (const auto& issue : ComponentChecks::Run(fields)) faulty.push_back(issue.field);
  EXPECT_EQ(faulty, c.faultyFields);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WindChecks,
    testing::Values(WindEntry{"AreaWithDirection", "WindArea", R"({"_direction": [0, 1, 0]})", {}, {}},
                    WindEntry{"AreaWithoutDirection", "WindArea", R"({"_direction": [0, 0, 0]})", {}, {"_direction"}},
                    WindEntry{"AreaKeepingTheZeroDefault", "WindArea", R"({})", {}, {"_direction"}},
                    // The shortest direction still taken as one: its squared length is exactly
                    // 1e-10, and it still pushes (the push scales with the length).
                    WindEntry{"AreaWithTheShortestDirection", "WindArea", R"({"_direction": [1.00000466e-06, 9.94987386e-06, 0]})",
                              {}, {}},
                    WindEntry{"AreaShorterStill", "WindArea", R"({"_direction": [1e-06, 9.9e-06, 0]})", {}, {"_direction"}},
                    WindEntry{"SetupComplete", "WindZoneSetup",
                              R"({"_dataHandler": {"ref": "system"}, "_transform": {"ref": "zone"}})", {"WindArea"}, {}},
                    WindEntry{"SetupWithoutEffectsHolder", "WindZoneSetup", R"({"_transform": {"ref": "zone"}})",
                              {"WindArea"}, {"_dataHandler"}},
                    WindEntry{"SetupWithoutZone", "WindZoneSetup", R"({"_dataHandler": {"ref": "system"}})", {},
                              {"_transform"}},
                    WindEntry{"SetupOnAZoneWithoutArea", "WindZoneSetup",
                              R"({"_dataHandler": {"ref": "system"}, "_transform": {"ref": "plain"}})", {"Transform"},
                              {"_transform"}}),
    [](const testing::TestParamInfo<WindEntry>& info) { return std::string(info.param.name); });

}  // namespace
