#pragma once
// The packet's indexes, NNN.NDX for a conference and PERSONAL.NDX for the user's messages:
// 5-byte records, each the number of a message's header block in MESSAGES.DAT as a 4-byte
// Microsoft binary float (block 0 is number 1, so the first message is 2), then a byte of the
// conference.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wm {

constexpr std::size_t kIndexRecord = 5;

// The block number a record's float gives: none for zero, a negative or fractional number,
// or one past what 32 bits hold.
std::optional<std::uint32_t> IndexBlock(const unsigned char* record);

// The float of a block number, where a float's 24 bits hold it exactly (every number up to
// 2^24, a MESSAGES.DAT of 2 GB; past that only some); none for zero or one they cannot hold.
std::optional<std::array<unsigned char, 4>> IndexFloat(std::uint32_t block);

// The index again with each record's block number the one `renumber` gives its old one, and
// the records it gives none (or whose number no float can hold exactly) left out; their
// conference bytes and the records' order stay. A last record cut short stays as it is.
std::string RenumberIndex(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t block)>& renumber);

}  // namespace wm
