// JSON-RPC 2.0 as the protocol uses it: a body is a request (a method and an id, answered by
// one reply), a notification (a method alone, never answered) or a reply to the server's own
// request; anything else is answered with the error the protocol gives for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lsp/json.h"

namespace qvr {

enum class ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

struct Incoming {
  bool request = false;  // else a notification
  Json id;               // of a request: a number or a string, sent back as it came
  std::string method;
  Json params;  // null when the message has none
};

// The message of a body; nothing for a reply to a request of the server's, and nothing with
// the error reply to send in reply (in error) when the body is no message.
std::optional<Incoming> ReadIncoming(std::string_view body, std::string& error);

// The bodies the server sends.
std::string ResultBody(const Json& id, Json result);
std::string ErrorBody(const Json& id, ErrorCode code, std::string_view message);
std::string NotificationBody(std::string_view method, Json params);

}  // namespace qvr
