// The eight information pages of the tester panel: plain text built from the
// hall's state of the moment, one "KEY : value" line each (URL templates and
// game versions one line per entry). Keys and secrets of the SDKs are masked.
//
// Thread safety: main thread only.
#pragma once

#include <string>

namespace tester_pages {

// All but the last four characters (UTF-8 characters, not bytes) as "*"; a
// value of four characters or fewer all "*"; an empty value stays empty.
std::string mask(const std::string& value);

std::string base_page();       // ids, device, versions, native library
std::string url_page();        // the stored page addresses
std::string interface_page();  // the URL templates by id
std::string control_page();    // the feature words
std::string version_page();    // the games' newest and installed versions
std::string wechat_page();
std::string umeng_page();
std::string channel_page();

}  // namespace tester_pages
