/*
 * Supplies the behaviour a flow has until its subclass overrides it, and saves and restores the
 * flow's id and message. Optional operations throw the unsupported exception, while shareType and
 * publishing throw "Not implemented", since a usable flow must provide them.
 */
#include "sharing/core/QZAbstractSharingFlow.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"

namespace {

constexpr const char* kNotImplemented = "Not implemented";

[[noreturn]] void throwNotImplemented() {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, kNotImplemented);
}

} // namespace

void QZAbstractSharingFlow::throwUnsupported() { throw platform::NamedException(kUnsupportedOperation, {}); }

// The key carries the object's class name, as in "QZAbstractSharingFlow.id", so a flow of another
// class does not find the value. A null value erases what an earlier save left there.
void QZAbstractSharingFlow::saveProperty(const std::optional<std::string>& value, const std::string& key,
                                         platform::Dictionary& data) const {
    const auto composed = platform::ClassRegistry::nameOf(*this) + "." + key;
    if (value)
        data.set(composed, *value);
    else
        data.erase(composed);
}

// Accepts a string or the text of a URL; a missing key or a value of another type gives nullopt.
std::optional<std::string> QZAbstractSharingFlow::loadPropertyForKey(const std::string& key,
                                                                     const platform::Dictionary& data) const {
    const auto* value = data.find(platform::ClassRegistry::nameOf(*this) + "." + key);
    if (!value)
        return std::nullopt;
    if (value->isString())
        return *value->string();
    if (value->type() == platform::Value::Type::Url)
        return value->url()->text;
    return std::nullopt;
}

void QZAbstractSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    saveProperty(id_, "id", data);
    saveProperty(message_, "message", data);
}

// Replaces both fields, so a key missing from data clears the value held before.
void QZAbstractSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    id_ = loadPropertyForKey("id", data);
    message_ = loadPropertyForKey("message", data);
}

QZShareType QZAbstractSharingFlow::shareType() const { throwNotImplemented(); }
// shouldConvert answers false by default. A subclass that turns it, or a similar query, to true
// must also override the matching operation, or the call throws.
void QZAbstractSharingFlow::convertWithFeedback(std::shared_ptr<QZTaskFeedback>) { throwUnsupported(); }
void QZAbstractSharingFlow::setShareFile(std::optional<std::string>) { throwUnsupported(); }
void QZAbstractSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback>, std::shared_ptr<QZViewController>) {
    throwUnsupported();
}
void QZAbstractSharingFlow::cancelAuthorizing() { throwUnsupported(); }
void QZAbstractSharingFlow::uploadWithFeedback(std::shared_ptr<QZTaskFeedback>) { throwUnsupported(); }
void QZAbstractSharingFlow::setComment(const std::string&) { throwUnsupported(); }
std::string QZAbstractSharingFlow::createTemplateComment() { throwUnsupported(); }
void QZAbstractSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback>, std::shared_ptr<QZViewController>) {
    throwNotImplemented();
}
// Throws in line with canCancelPublishing being false, unlike cancelConverting and
// cancelUploading, which do nothing by default.
void QZAbstractSharingFlow::cancelPublishing() { throwUnsupported(); }
std::string QZAbstractSharingFlow::shareLink() const { throwUnsupported(); }
