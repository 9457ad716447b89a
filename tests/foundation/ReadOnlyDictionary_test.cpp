/*
 * Checks a read-only view over a map, whether it shares the map with an owner or is built from a
 * map of its own. Reads pass through to the wrapped map, so later changes by the owner are seen,
 * while every kind of change throws and leaves the content alone.
 */
#include "foundation/ReadOnlyDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using davazi::sdk::ReadOnlyDictionary;

namespace {

using Map = std::map<std::string, int>;

TEST(ReadOnlyDictionaryTest, PassesReadsThroughToTheWrappedDictionary) {
    auto owner = std::make_shared<Map>(Map{{"a", 1}, {"b", 2}});
    ReadOnlyDictionary<std::string, int> view(owner);

    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_EQ(view.Count(), 2u);
    EXPECT_EQ(view["a"], 1);
    EXPECT_THROW(view.at("zz"), std::out_of_range);
    int v = -1;
    EXPECT_TRUE(view.TryGetValue("b", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(view.TryGetValue("c", v));
    EXPECT_TRUE(view.Contains({"a", 1}));
    EXPECT_FALSE(view.Contains({"a", 2}));

    (*owner)["c"] = 3;  // changes of the owner show through
    EXPECT_TRUE(view.ContainsKey("c"));
    EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(view.Values(), (std::vector<int>{1, 2, 3}));

    int sum = 0;
    for (const auto& [k, val] : view) sum += val;
    EXPECT_EQ(sum, 6);

    std::vector<std::pair<std::string, int>> array(4);
    // Three entries starting at index 1 exactly fill slots 1 to 3 of the four. Starting at 2 would
    // need a fifth slot, and 9 lies past the end, so both throw.
    view.CopyTo(array, 1);
    EXPECT_EQ(array[1], (std::pair<std::string, int>{"a", 1}));
    EXPECT_EQ(array[3], (std::pair<std::string, int>{"c", 3}));
    EXPECT_THROW(view.CopyTo(array, 2), std::out_of_range);
    EXPECT_THROW(view.CopyTo(array, 9), std::out_of_range);
}

TEST(ReadOnlyDictionaryTest, EveryChangeFailsAndLeavesTheDictionaryAsItWas) {
    ReadOnlyDictionary<std::string, int> view(Map{{"a", 1}});
    // Catches std::logic_error and compares the text, since std::out_of_range derives from it and
    // would otherwise pass as a refusal.
    auto expectReadOnly = [](auto&& change) {
        try {
            change();
            ADD_FAILURE() << "a change went through";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "This dictionary is read-only");
        }
    };
    expectReadOnly([&] { view.Add("b", 2); });
    expectReadOnly([&] { view.Add(std::pair<std::string, int>{"b", 2}); });
    expectReadOnly([&] { view.Set("a", 5); });
    expectReadOnly([&] { view.Remove("a"); });
    expectReadOnly([&] { view.Remove(std::pair<std::string, int>{"a", 1}); });
    expectReadOnly([&] { view.Clear(); });
    EXPECT_EQ(view.Count(), 1u);
    EXPECT_EQ(view["a"], 1);
}

}  // namespace
