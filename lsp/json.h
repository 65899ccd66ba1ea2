// Message bodies to JSON and back, through nlohmann-json. Its parser reads a string a byte at
// a time, which for a document of many megabytes costs as much as checking it; so string values
// of some length, and those holding bytes from 128 up, are decoded here instead, a block of
// bytes at a time, and put in the parsed value where they stand. Such a value keeps its bytes as
// sent: an editor sends a file's Latin-1 bytes as they are, and they stay the file's bytes.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qvr {

using Json = nlohmann::json;

// The JSON value of a body; nothing when it is no JSON text.
std::optional<Json> ParseBody(std::string_view body);
// The body of a value; bytes that are no UTF-8 (a Latin-1 byte of a template in a message)
// are sent as U+FFFD, as the protocol's JSON must be UTF-8.
std::string SerializeBody(const Json& value);
// text as a JSON string, written as SerializeBody writes it, without making a value: for the
// long lists the server writes itself.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace qvr
