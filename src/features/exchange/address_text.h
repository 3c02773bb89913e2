// The stored form of a delivery address and the checks of its fields.
//
// An address is stored as one text: the region parts and the street joined
// by "-" (province-city-district-street, province-city-street,
// province-district-street for a single-city province, province-street for
// an "other" city). The street itself may hold "-", so a reader matches the
// leading parts against the region lists and gives the street all the rest.
//
// Thread safety: plain functions.
#pragma once

#include <string>
#include <vector>

namespace address_text {

// The separator of the stored parts.
constexpr char kSeparator = '-';
// An "other" choice's value: no part of its own in the stored text.
constexpr const char kOtherValue[] = "0";
// Byte bounds of the consignee's name and of the street.
constexpr size_t kMaxNameBytes = 32;
constexpr size_t kMaxStreetBytes = 150;

// The parts between the separators; a trailing separator gives no empty
// last part, an empty text none.
std::vector<std::string> split(const std::string& text);
// The parts from `first` on, joined by the separator again.
std::string join_from(const std::vector<std::string>& parts, size_t first);

// The stored text of the three region values and the street: each value
// unless it is the "other" value, each followed by the separator unless it
// is empty or the "other" value.
std::string compose(const std::string& province, const std::string& city, const std::string& district,
                    const std::string& street);

// Whether a consignee's name is free of marks: well-formed UTF-8 with no
// control characters, and of the ASCII characters only letters, digits,
// spaces and "."; other scripts (Chinese names) pass.
bool is_name_text(const std::string& name);

}  // namespace address_text
