/*
 * Checks a bounded log that keeps the newest entries, numbers them from zero in order of arrival
 * and looks them up by that number.
 */
#include "platform/world/RecordLog.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordLog, KeepsTheNewestEntriesAndFindsThemBySequence) {
    platform::RecordLog<int> log(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(log.add(i * 10), std::uint64_t(i));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.total(), 5u);
    // Five entries into room for three leave sequences 2, 3 and 4.
    EXPECT_EQ(log.dropped(), 2u);
    EXPECT_EQ(log.find(1), nullptr);  // dropped
    ASSERT_NE(log.find(2), nullptr);
    EXPECT_EQ(*log.find(2), 20);
    *log.find(4) = 41;
    EXPECT_EQ(log.back(), 41);
    EXPECT_EQ(log.find(5), nullptr);  // not yet added

    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.find(4), nullptr);
    EXPECT_EQ(log.add(7), 5u);  // numbering goes on
    EXPECT_EQ(*log.find(5), 7);
}

}  // namespace
