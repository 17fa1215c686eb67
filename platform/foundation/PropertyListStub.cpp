// TEMPORARY: a reader for property lists until the real PropertyList lands; drop this file then.
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <fstream>
#include <sstream>

namespace platform {

// Copies a node and everything below it into a Value, calling itself for array and dictionary
// members. The nodes are only borrowed: they belong to the tree, which parse frees as a whole.
static Value toValue(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        Value v(std::string(s ? s : ""));
        // libplist hands out a copy of the string that the caller must free; the Value has its own
        // by now.
        free(s);
        return v;
    }
    case PLIST_ARRAY: {
        Array a;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            a.push_back(toValue(plist_array_get_item(node, i)));
        return Value(std::move(a));
    }
    case PLIST_DICT: {
        Dictionary d;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // The iterator reports the end by leaving item null, which is why both pointers are
            // reset on each pass.
            if (!item)
                break;
            d.set(key ? key : "", toValue(item));
            // The key is a copy to free, while the item still belongs to the dictionary.
            free(key);
        }
        free(it);
        return Value(std::move(d));
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        Data data(bytes, bytes + length);
        free(bytes);
        return Value(std::move(data));
    }
    default:
        return Value();
    }
}

std::optional<Value> PropertyList::parse(const Data& bytes) {
    if (bytes.empty())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                      &root);
    if (!root)
        return std::nullopt;
    Value value = toValue(root);
    // Freed only after the conversion, since toValue reads the nodes in place. This releases the
    // child nodes too.
    plist_free(root);
    return value;
}

std::optional<Value> PropertyList::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // An empty file arrives here as empty data, which parse answers with nothing, the same as a
    // file that cannot be opened.
    return parse(Data(s.begin(), s.end()));
}

} // namespace platform
