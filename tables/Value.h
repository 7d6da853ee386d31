// A run-time value as the table engine receives it from its callers: nil,
// logical, number, text or a list of values. Table structures are lists of
// rows, each row a list of values, so that the engine can check their shape
// exactly as callers hand them over.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pumo {

class TValue {
public:
    using TList = std::vector<TValue>;

    TValue() = default;  // nil
    TValue(bool lValue) : xData(lValue) {}
    TValue(int nValue) : xData(static_cast<double>(nValue)) {}
    TValue(double nValue) : xData(nValue) {}
    TValue(const char* cValue) : xData(std::string(cValue)) {}
    TValue(std::string cValue) : xData(std::move(cValue)) {}
    TValue(TList aValue) : xData(std::move(aValue)) {}

    static TValue List(std::initializer_list<TValue> aItems) { return TValue(TList(aItems)); }

    bool IsNil() const { return std::holds_alternative<std::monostate>(xData); }
    bool IsLogical() const { return std::holds_alternative<bool>(xData); }
    bool IsNumber() const { return std::holds_alternative<double>(xData); }
    bool IsText() const { return std::holds_alternative<std::string>(xData); }
    bool IsList() const { return std::holds_alternative<TList>(xData); }

    // Callers check the kind first; asking for the wrong kind is a programming error.
    bool Logical() const { return std::get<bool>(xData); }
    double Number() const { return std::get<double>(xData); }
    const std::string& Text() const { return std::get<std::string>(xData); }
    const TList& List() const { return std::get<TList>(xData); }
    TList& List() { return std::get<TList>(xData); }

    // Appends to a list value (the AAdd of the run-time).
    void Add(TValue oItem) { std::get<TList>(xData).push_back(std::move(oItem)); }

private:
    std::variant<std::monostate, bool, double, std::string, TList> xData;
};

}  // namespace pumo
