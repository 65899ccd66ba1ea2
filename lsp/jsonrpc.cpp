/*
 * Sorts a message body into a request, a notification, a response or an error, and builds the
 * bodies sent back. ReadIncoming gives nothing in two cases: with error filled, which is then a
 * reply ready to send, and with error empty, for a response that needs no answer. Callers must
 * look at error to tell them apart.
 */
#include "lsp/jsonrpc.h"

namespace qvr {

namespace {

bool IsId(const Json& id) { return id.is_number() || id.is_string(); }

}  // namespace

std::optional<Incoming> ReadIncoming(std::string_view body, std::string& error) {
  error.clear();
  std::optional<Json> parsed = ParseBody(body);
  if (!parsed) {
    error = ErrorBody(nullptr, ErrorCode::kParseError, "the message is no JSON text");
    return std::nullopt;
  }
  Json& m = *parsed;
  if (!m.is_object()) {
    error = ErrorBody(nullptr, ErrorCode::kInvalidRequest, "a message must be a JSON object");
    return std::nullopt;
  }
  const auto id = m.find("id");
  const bool hasId = id != m.end() && IsId(*id);
  // Taken before the other checks so that their errors can name the request; null stands in for an
  // absent or unusable id.
  const Json replyId = hasId ? *id : Json(nullptr);
  const auto version = m.find("jsonrpc");
  if (version == m.end() || *version != "2.0") {
    error = ErrorBody(replyId, ErrorCode::kInvalidRequest, "\"jsonrpc\" must be \"2.0\"");
    return std::nullopt;
  }
  const auto method = m.find("method");
  if (method == m.end()) {
    // A response to a request of the server's own: dropped, with error left empty.
    if (id != m.end() && (m.contains("result") || m.contains("error"))) return std::nullopt;
    error = ErrorBody(replyId, ErrorCode::kInvalidRequest, "a request needs a \"method\"");
    return std::nullopt;
  }
  // A missing id makes a notification, but one that is present and null is refused.
  if (!method->is_string() || (id != m.end() && !hasId)) {
    error = ErrorBody(replyId, ErrorCode::kInvalidRequest,
                      "\"method\" must be a string and \"id\" a number or a string");
    return std::nullopt;
  }
  Incoming in;
  in.request = hasId;
  in.id = replyId;
  in.method = method->get<std::string>();
  if (const auto params = m.find("params"); params != m.end()) in.params = std::move(*params);
  return in;
}

std::string ResultBody(const Json& id, Json result) {
  Json m = {{"jsonrpc", "2.0"}, {"id", id}};
  m["result"] = std::move(result);
  return SerializeBody(m);
}

std::string ErrorBody(const Json& id, ErrorCode code, std::string_view message) {
  return SerializeBody({{"jsonrpc", "2.0"},
                        {"id", id},
                        {"error", {{"code", static_cast<int>(code)}, {"message", message}}}});
}

std::string NotificationBody(std::string_view method, Json params) {
  Json m = {{"jsonrpc", "2.0"}, {"method", method}};
  m["params"] = std::move(params);
  return SerializeBody(m);
}

}  // namespace qvr
