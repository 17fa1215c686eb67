#pragma once

// QZEnum: a base for named enumeration objects (an ordinal and a name). Its objects live for the
// whole run: create() keeps every one it makes, so none is ever destroyed while in use.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZEnum : public platform::Object {
public:
    QZEnum(unsigned ordinal, std::string name) : ordinal_(ordinal), name_(std::move(name)) {}

    static std::shared_ptr<QZEnum> create(unsigned ordinal, std::string name);

    unsigned ordinal() const { return ordinal_; }
    void setOrdinal(unsigned ordinal) { ordinal_ = ordinal; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The name (what `%@` prints).
    std::string description() const override { return name_; }

private:
    unsigned ordinal_ = 0;
    std::string name_;
};
