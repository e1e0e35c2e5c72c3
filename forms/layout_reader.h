// Turns the values of a parsed layout into typed settings, failing with the
// property's line for anything a setting cannot take.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "forms/Controls.h"
#include "forms/layout_parser.h"

class LayoutPropertyReader {
public:
    using HandlerLookup = std::function<const TNotifyEvent*(const std::string& name)>;
    explicit LayoutPropertyReader(HandlerLookup handlers) : handlers_(std::move(handlers)) {}

    int32_t Integer(const LayoutProperty& p) const;
    std::string String(const LayoutProperty& p) const;
    bool Boolean(const LayoutProperty& p) const;
    TColor Color(const LayoutProperty& p) const;       // a colour name or a number
    std::vector<std::string> Strings(const LayoutProperty& p) const;
    TNotifyEvent Event(const LayoutProperty& p) const; // a handler the form publishes

    // One of `names`, by its identifier.
    template <class E>
    E Enum(const LayoutProperty& p, std::initializer_list<std::pair<const char*, E>> names) const
    {
        const std::string& name = Identifier(p);
        for (const auto& [candidate, value] : names)
            if (name == candidate)
                return value;
        Fail(p, "'" + name + "' is not a value of " + p.name);
    }
    // A set of flags, as [a, b]; each name must be one of `names`.
    unsigned Flags(const LayoutProperty& p, std::initializer_list<std::pair<const char*, unsigned>> names) const;

    [[noreturn]] static void Fail(const LayoutProperty& p, const std::string& message);

private:
    const std::string& Identifier(const LayoutProperty& p) const;
    HandlerLookup handlers_;
};
