/*
 * Turns a JSON file into a SimulatorsFile and hands its social part to the shared simulators.
 * read() walks the top-level keys; a reader for each larger value fills the file's fields and
 * answers "" or what is wrong, and read() puts path and key in front of that and gives up at the
 * first problem. Optional fields stay empty when their key is missing, so a caller can tell "not
 * given" from a given value. Reading leaves the shared account store and compose simulator alone;
 * applySocial() is the step that changes them.
 */
#include "platform/social/SimulatorsFile.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/social/ComposeSimulator.h"

#include <set>

namespace platform {

namespace {

// "tweet" is a sheet without an account type of its own, so it is matched first. Other names go
// through the account types, and the cast holds only while ComposeServiceType gives each of these
// services the same number as SocialAccountType: keep the two enums in step.
std::optional<ComposeServiceType> composeTypeNamed(const std::string& name) {
    if (name == "tweet")
        return ComposeServiceType::olderTweet;
    if (auto type = socialAccountTypeNamed(name))
        return static_cast<ComposeServiceType>(*type);
    return std::nullopt;
}

// Reads one key's value; answers the problem's text, or "" when it is good.
using Reader = std::string (*)(const Value&, SimulatorsFile&);

// Items before a bad one are already in `out` when this fails; that does no harm because read()
// then drops the whole file object.
std::string readStringList(const Value& value, std::vector<std::string>& out) {
    if (!value.array())
        return "wants an array of strings";
    for (const auto& item : *value.array()) {
        if (!item.string())
            return "wants an array of strings";
        out.push_back(*item.string());
    }
    return {};
}

// Walks type name, list, account object and field, and names the innermost part that is wrong.
// Each list entry becomes one account, in the list's order. No field is required: an entry {}
// gives an account of that type with empty name, token and secret.
std::string readAccounts(const Value& value, SimulatorsFile& file) {
    if (!value.dictionary())
        return "wants an object of account lists";
    for (const auto& [typeName, list] : *value.dictionary()) {
        const auto type = socialAccountTypeNamed(typeName);
        if (!type)
            return "has an unknown account type '" + typeName + "'";
        if (!list.array())
            return "wants a list of accounts under '" + typeName + "'";
        for (const auto& item : *list.array()) {
            if (!item.dictionary())
                return "wants account objects under '" + typeName + "'";
            SocialAccount account{*type, {}, {}, {}};
            for (const auto& [key, field] : *item.dictionary()) {
                // The key picks the string to fill. A null target marks an unknown key and is
                // refused before the value is looked at, so a misspelt "username" is reported
                // instead of leaving the name empty.
                std::string* target = key == "userName" ? &account.userName
                                      : key == "token"  ? &account.oauthToken
                                      : key == "secret" ? &account.oauthTokenSecret
                                                        : nullptr;
                if (!target)
                    return "has an unknown account key '" + key + "'";
                if (!field.string())
                    return "wants a string for '" + key + "'";
                *target = *field.string();
            }
            file.accounts.push_back(std::move(account));
        }
    }
    return {};
}

std::string readConsumer(const Value& value, SimulatorsFile& file) {
    const auto* d = value.dictionary();
    // Two entries, both found by name, means exactly these two keys: a third key fails the count,
    // and a misspelt one fails the lookup.
    if (!d || d->size() != 2 || !d->get("key").string() || !d->get("secret").string())
        return "wants {\"key\": string, \"secret\": string}";
    file.twitterConsumer = {*d->get("key").string(), *d->get("secret").string()};
    return {};
}

std::string readAccess(const Value& value, SimulatorsFile& file) {
    if (!value.dictionary())
        return "wants an object of answers";
    for (const auto& [typeName, answer] : *value.dictionary()) {
        const auto type = socialAccountTypeNamed(typeName);
        if (!type)
            return "has an unknown account type '" + typeName + "'";
        // An answer that is not a string and an unknown word both end as nullopt, so one message
        // covers them.
        const auto parsed = answer.string() ? AccountStore::accessAnswerNamed(*answer.string()) : std::nullopt;
        if (!parsed)
            return "wants granted, denied, error or refused under '" + typeName + "'";
        file.access[*type] = *parsed;
    }
    return {};
}

// Fills the result each compose sheet will give: {"tweet": "done"} sets olderTweet to done. Types
// that are not named get no entry, and applySocial() then leaves them alone.
std::string readCompose(const Value& value, SimulatorsFile& file) {
    if (!value.dictionary())
        return "wants an object of results";
    for (const auto& [typeName, result] : *value.dictionary()) {
        const auto type = composeTypeNamed(typeName);
        if (!type)
            return "has an unknown sheet '" + typeName + "'";
        const std::string* text = result.string();
        if (!text || (*text != "done" && *text != "cancelled"))
            return "wants done or cancelled under '" + typeName + "'";
        // The word was checked above, so anything but "done" is "cancelled" here.
        file.compose[*type] = *text == "done" ? ComposeResult::done : ComposeResult::cancelled;
    }
    return {};
}

// The two keys are independent: {"canSend": false} leaves mailAnswer empty, and {"answer":
// "saved"} leaves mailCanSend empty.
std::string readMail(const Value& value, SimulatorsFile& file) {
    if (!value.dictionary())
        return "wants an object";
    for (const auto& [key, field] : *value.dictionary()) {
        if (key == "canSend") {
            if (!field.isBool())
                return "wants true or false for 'canSend'";
            file.mailCanSend = field.asBool();
        } else if (key == "answer") {
            // The answer is kept as text, so this set is what guarantees that mailAnswer holds one
            // of the four words.
            static const std::set<std::string> answers{"sent", "saved", "cancelled", "failed"};
            if (!field.string() || !answers.count(*field.string()))
                return "wants sent, saved, cancelled or failed for 'answer'";
            file.mailAnswer = *field.string();
        } else {
            return "has an unknown key '" + key + "'";
        }
    }
    return {};
}

} // namespace

// `problem` is written only when nothing is returned; after a good read it keeps what the caller
// had in it.
std::optional<SimulatorsFile> SimulatorsFile::read(const std::string& path, std::string& problem) {
    // A folder is ruled out before reading, so it gets the same "cannot read" message as a missing
    // file.
    const auto bytes = FileSystem::isDirectory(path) ? std::nullopt : FileSystem::readFile(path);
    if (!bytes) {
        problem = "cannot read the simulators file '" + path + "'";
        return std::nullopt;
    }
    const auto json = Json::parse(*bytes);
    if (!json || !json->dictionary()) {
        problem = "the simulators file '" + path + "' is not a JSON object";
        return std::nullopt;
    }
    SimulatorsFile file;
    for (const auto& [key, value] : *json->dictionary()) {
        // Starts empty for each key; whatever branch runs, a text left in it means the value was
        // refused.
        std::string issue;
        if (key == "schemes") {
            issue = readStringList(value, file.schemes);
        } else if (key == "accounts") {
            issue = readAccounts(value, file);
        } else if (key == "twitterConsumer") {
            issue = readConsumer(value, file);
        } else if (key == "access") {
            issue = readAccess(value, file);
        } else if (key == "compose") {
            issue = readCompose(value, file);
        } else if (key == "mail") {
            issue = readMail(value, file);
        } else if (key == "photoLibrary") {
            if (!value.string() || (*value.string() != "granted" && *value.string() != "denied"))
                issue = "wants granted or denied";
            else
                file.photoLibraryDenied = *value.string() == "denied";
        } else if (key == "network") {
            if (!value.string() || (*value.string() != "wifi" && *value.string() != "cellular" && *value.string() != "none"))
                issue = "wants wifi, cellular or none";
            else
                file.network = *value.string();
        } else if (key == "microphone") {
            static const std::set<std::string> answers{"granted", "denied", "undetermined", "none"};
            if (!value.string() || !answers.count(*value.string()))
                issue = "wants granted, denied, undetermined or none";
            else
                file.microphone = *value.string();
        } else if (key == "notifications") {
            // Also stored the other way round: "off" gives true, "on" gives false.
            if (!value.string() || (*value.string() != "on" && *value.string() != "off"))
                issue = "wants on or off";
            else
                file.notificationsOff = *value.string() == "off";
        } else if (key == "h264") {
            if (!value.isBool())
                issue = "wants true or false";
            else
                file.h264 = value.asBool();
        } else {
            // Refused rather than skipped, so that a misspelt key cannot leave a simulator
            // silently at its default.
            issue = "is not a known key";
        }
        if (!issue.empty()) {
            // With "h264": "yes" in sim.json this reads: simulators file 'sim.json': key 'h264'
            // wants true or false.
            problem = "simulators file '" + path + "': key '" + key + "' " + issue;
            return std::nullopt;
        }
    }
    return file;
}

// Makes calls only for what the file gave, so the store's consumer pair and the answers of unnamed
// types stay as they were. Accounts are added to those the store has; nothing is cleared first.
void SimulatorsFile::applySocial() const {
    auto store = AccountStore::shared();
    for (const auto& account : accounts)
        store->addAccount(account);
    if (twitterConsumer)
        store->setTwitterConsumer(twitterConsumer->first, twitterConsumer->second);
    for (const auto& [type, answer] : access)
        store->setAccessAnswer(type, answer);
    auto compose = ComposeSimulator::shared();
    // The local simulator pointer hides the field of the same name, hence this->.
    for (const auto& [type, result] : this->compose)
        compose->setResult(type, result);
}

} // namespace platform
