#include "engine/physics/join_order_list.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace wakeline {
namespace {

struct Entry {
    char name = '?';
    int slot = -1;
};

// Each row carries its item's name in upper case, to show rows stay with their items.
using EntryList = JoinOrderList<Entry, &Entry::slot, char>;

std::string namesOf(const EntryList& list) {
    std::string names;
    list.forEach([&](Entry& entry) { names += entry.name; });
    return names;
}

struct RemovalCase {
    const char* removed;
    const char* left;
};

class JoinOrderListRemoval : public ::testing::TestWithParam<RemovalCase> {};

// Holes are squeezed out once they are half the list: these cover before, at and after that.
TEST_P(JoinOrderListRemoval, KeepsTheOthersInTheOrderTheyJoined) {
    std::array<Entry, 8> entries;
    EntryList list;
    for (int at = 0; at < 8; ++at) {
        entries[at].name = static_cast<char>('a' + at);
        list.push(entries[at], static_cast<char>('A' + at));
    }
    for (const char* name = GetParam().removed; *name != '\0'; ++name) {
        list.erase(entries[*name - 'a']);
        EXPECT_EQ(entries[*name - 'a'].slot, -1);
    }
    EXPECT_EQ(namesOf(list), GetParam().left);
    EXPECT_EQ(list.size(), static_cast<int>(std::string(GetParam().left).size()));

    // A scan of the rows sees no holes, and each row still goes with its item and place.
    std::string rows;
    int at = 0;
    for (const EntryList::Row& row : list.squeezedRows()) {
        EXPECT_EQ(row.item->slot, at++);
        EXPECT_EQ(row.data, row.item->name - 'a' + 'A');
        EXPECT_EQ(list.dataOf(*row.item), row.data);
        rows += row.item->name;
    }
    EXPECT_EQ(rows, GetParam().left);

    // Whatever was squeezed, every item still knows its place: taking out the rest and joining
    // again works.
    for (Entry& entry : entries) {
        if (entry.slot != -1) {
            list.erase(entry);
        }
    }
    EXPECT_EQ(namesOf(list), "");
    list.push(entries[7]);
    list.push(entries[0]);
    EXPECT_EQ(namesOf(list), "ha");
}

INSTANTIATE_TEST_SUITE_P(Removals, JoinOrderListRemoval,
                         ::testing::Values(RemovalCase{"", "abcdefgh"}, RemovalCase{"c", "abdefgh"},
                                           RemovalCase{"hgf", "abcde"}, RemovalCase{"aceg", "bdfh"},
                                           RemovalCase{"bdfha", "ceg"},
                                           RemovalCase{"abcdefg", "h"}));

}  // namespace
}  // namespace wakeline
