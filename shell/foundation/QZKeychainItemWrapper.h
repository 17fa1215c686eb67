#pragma once

// QZKeychainItemWrapper: one generic-password item of the platform Keychain, found by
// (service "com.pelmora.kc", account = identifier, access group), with its attributes and its
// value held as text. The attributes other than the value live only in the wrapper; the keychain
// keeps the value's UTF-8 bytes. Failures show only as false or nothing.
//
//   auto id = QZKeychainItemWrapper::getKeychainStringForId("base3", group);
//   QZKeychainItemWrapper::setKeychainString("new", "base3", group);

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZKeychainItemWrapper : public platform::Object {
public:
    static constexpr const char* kService = "com.pelmora.kc";

    // Keys of keychainItemData and genericPasswordQuery.
    static constexpr const char* kClassKey = "class";
    static constexpr const char* kGenericPasswordClass = "genericPassword";
    static constexpr const char* kGenericKey = "generic";
    static constexpr const char* kAccountKey = "account";
    static constexpr const char* kServiceKey = "service";
    static constexpr const char* kAccessGroupKey = "accessGroup";
    static constexpr const char* kLabelKey = "label";
    static constexpr const char* kDescriptionKey = "description";
    static constexpr const char* kValueDataKey = "valueData";
    static constexpr const char* kMatchLimitKey = "matchLimit";
    static constexpr const char* kReturnAttributesKey = "returnAttributes";

    // Looks the item up; without an access group the bundle's own ("ZRTK482V51." + bundle id).
    // A missing item starts as empty data naming the identifier, service and group.
    static std::shared_ptr<QZKeychainItemWrapper> create(const std::string& identifier,
                                                         const std::optional<std::string>& accessGroup);

    // The item's value when it is text.
    static std::optional<std::string> getKeychainStringForId(const std::string& identifier,
                                                             const std::optional<std::string>& accessGroup);
    // True when stored, or when the item already holds the text.
    static bool setKeychainString(const std::string& text, const std::string& identifier,
                                  const std::optional<std::string>& accessGroup);

    // False for a null value; true at once when the key already holds an equal value; otherwise
    // stores it and writes the item, answering the write's success.
    bool setObject(const platform::Value& object, const std::string& key);
    // A null Value when absent.
    platform::Value objectForKey(const std::string& key) const;
    bool setStringData(const std::string& text) { return setObject(platform::Value(text), kValueDataKey); }
    // Nothing unless the value is text.
    std::optional<std::string> getStringData() const;

    // Deletes the item from the keychain when one was loaded; then account, label, description
    // and value are the empty text.
    void resetKeychainItem();

    const platform::Dictionary& keychainItemData() const { return keychainItemData_; }
    const platform::Dictionary& genericPasswordQuery() const { return genericPasswordQuery_; }

    std::string className() const override { return "QZKeychainItemWrapper"; }

private:
    bool writeToKeychain();
    std::string account() const;
    std::string accessGroup() const;

    platform::Dictionary keychainItemData_;
    platform::Dictionary genericPasswordQuery_;
    bool loaded_ = false; // the item was found in the keychain
};
