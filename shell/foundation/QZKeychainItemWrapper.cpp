/*
 * Keeps one keychain item as two dictionaries: a query that fixes its identity and data that holds
 * its current attributes and text. create fills both and reads the stored bytes once; later reads
 * come from memory, while setObject changes memory and then writes the value through. The static
 * string helpers build a fresh wrapper on each call, so they start from what the keychain holds at
 * that moment.
 */
#include "shell/foundation/QZKeychainItemWrapper.h"

#include "shell/foundation/QZUtils.h"

#include "platform/core/Utf16.h"
#include "platform/security/Keychain.h"

using platform::Keychain;
using platform::Value;

std::shared_ptr<QZKeychainItemWrapper>
QZKeychainItemWrapper::create(const std::string& identifier, const std::optional<std::string>& accessGroup) {
    auto item = std::make_shared<QZKeychainItemWrapper>();
    // Only a missing group falls back to the bundle's own; an empty string passed in is used as it
    // is.
    const std::string group = accessGroup ? *accessGroup : QZUtils::getBundleIDWithPrefix();
    auto& query = item->genericPasswordQuery_;
    query.set(kClassKey, kGenericPasswordClass);
    query.set(kGenericKey, identifier);
    query.set(kAccountKey, identifier);
    query.set(kServiceKey, kService);
    query.set(kAccessGroupKey, group);
    query.set(kMatchLimitKey, "one");
    query.set(kReturnAttributesKey, true);

    auto stored = Keychain::find(kService, identifier, group);
    if (!stored) {
        // loaded_ is still false, so this reset touches only memory. The identity is set after it
        // because the reset blanks the account.
        item->resetKeychainItem();
        item->keychainItemData_.set(kGenericKey, identifier);
        item->keychainItemData_.set(kAccountKey, identifier);
        item->keychainItemData_.set(kServiceKey, kService);
        item->keychainItemData_.set(kAccessGroupKey, group);
        return item;
    }
    item->loaded_ = true;
    auto& data = item->keychainItemData_;
    data.set(kGenericKey, identifier);
    data.set(kAccountKey, identifier);
    data.set(kServiceKey, kService);
    data.set(kAccessGroupKey, group);
    std::string text(stored->begin(), stored->end());
    // Bytes that are not UTF-8 are no text: the value reads as missing.
    data.set(kValueDataKey, platform::isValidUtf8(text) ? Value(std::move(text)) : Value());
    return item;
}

std::optional<std::string>
QZKeychainItemWrapper::getKeychainStringForId(const std::string& identifier,
                                              const std::optional<std::string>& accessGroup) {
    return create(identifier, accessGroup)->getStringData();
}

// Creating the wrapper reads the item first, so storing the text it already holds costs no write.
bool QZKeychainItemWrapper::setKeychainString(const std::string& text, const std::string& identifier,
                                              const std::optional<std::string>& accessGroup) {
    return create(identifier, accessGroup)->setStringData(text);
}

bool QZKeychainItemWrapper::setObject(const Value& object, const std::string& key) {
    if (object.isNull())
        return false;
    if (const Value* current = keychainItemData_.find(key); current && *current == object)
        return true;
    keychainItemData_.set(key, object);
    return writeToKeychain();
}

Value QZKeychainItemWrapper::objectForKey(const std::string& key) const {
    return keychainItemData_.get(key);
}

std::optional<std::string> QZKeychainItemWrapper::getStringData() const {
    const Value& value = keychainItemData_.get(kValueDataKey);
    // Stored bytes that were not UTF-8 are held as null and end here as nothing, while a missing
    // item holds the empty text and gives "".
    if (!value.isString())
        return std::nullopt;
    return *value.string();
}

// The query is left alone in both branches, so a later write still goes to the same service,
// account and group.
void QZKeychainItemWrapper::resetKeychainItem() {
    if (loaded_) {
        Keychain::remove(kService, account(), accessGroup());
        loaded_ = false;
    } else {
        keychainItemData_.clear();
    }
    keychainItemData_.set(kAccountKey, "");
    keychainItemData_.set(kLabelKey, "");
    keychainItemData_.set(kDescriptionKey, "");
    keychainItemData_.set(kValueDataKey, "");
}

bool QZKeychainItemWrapper::writeToKeychain() {
    // The value text is all that is written, so setting a label sends the same value bytes again.
    const std::string value = keychainItemData_.get(kValueDataKey).asString();
    // The item is the one the query names, whatever account the data holds after a reset.
    return Keychain::set({kService, account(), accessGroup(), platform::Data(value.begin(), value.end())});
}

std::string QZKeychainItemWrapper::account() const {
    return genericPasswordQuery_.get(kAccountKey).asString();
}

std::string QZKeychainItemWrapper::accessGroup() const {
    return genericPasswordQuery_.get(kAccessGroupKey).asString();
}
