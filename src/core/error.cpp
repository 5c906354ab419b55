/*
 * Builds error values and answers questions about them. The factories put text, cause and parts
 * into one immutable detail that copies of an error share. Queries follow the single cause link,
 * and the kind test alone also descends into joined parts.
 */
#include "core/error.h"

namespace pelmor::core {

struct Error::Detail {
  std::string text;
  Error cause;
  std::vector<Error> joined;
};

Error Error::WithText(std::string text, Error cause, const ErrorKind* kind) {
  Error e;
  e.kind_ = kind;
  // A non-null detail makes the result count as a failure even when text and cause are both empty.
  e.detail_ = std::make_shared<const Detail>(Detail{std::move(text), std::move(cause), {}});
  return e;
}

Error Error::WithText(std::string text) { return WithText(std::move(text), Error()); }

Error Error::Wrap(std::string_view context, const Error& cause) {
  std::string text(context);
  text += ": ";
  text += cause.Text();
  return WithText(std::move(text), cause);
}

Error Error::Join(const std::vector<Error>& errors) {
  Detail d;
  for (const Error& e : errors) {
    if (e.Ok()) continue;
    if (!d.joined.empty()) d.text += '\n';
    d.text += e.Text();
    d.joined.push_back(e);
  }
  if (d.joined.empty()) return {};
  // The joined error has no kind or cause of its own, so Code() gives 0 for it while Is() still
  // finds its parts.
  Error out;
  out.detail_ = std::make_shared<const Detail>(std::move(d));
  return out;
}

std::string_view Error::Text() const {
  if (detail_) return detail_->text;
  if (kind_) return kind_->text;
  return {};
}

Error Error::Cause() const { return detail_ ? detail_->cause : Error{}; }

int Error::Code() const {
  for (const Error* e = this; e && !e->Ok(); e = e->detail_ ? &e->detail_->cause : nullptr) {
    if (e->kind_ && e->kind_->code != 0) return e->kind_->code;
  }
  return 0;
}

bool Error::Is(const ErrorKind& kind) const {
  if (kind_ == &kind) return true;
  if (!detail_) return false;
  if (detail_->cause.Is(kind)) return true;
  for (const Error& part : detail_->joined) {
    if (part.Is(kind)) return true;
  }
  return false;
}

}  // namespace pelmor::core
