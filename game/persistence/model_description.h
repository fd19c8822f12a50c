#pragma once
// How a saved model class looks to the encodings: its class name in the files, whether it is a value
// record, and its fields in file order. Each model and record type gives one ModelDescription; the
// binary and JSON codecs (and anything else that writes models) work from that alone.

#include <string_view>

namespace rl {

// The library record every model class of the binary files belongs to.
inline constexpr std::string_view kGameLibrary =
    "Ridgeline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

template <class Owner, class T>
struct Field {
    std::string_view Name;
    T Owner::*Member;
};
template <class Owner, class T>
Field(std::string_view, T Owner::*) -> Field<Owner, T>;

// Specialise with: ClassName, IsValueType (a struct in the platform's type system) and Fields, a tuple
// of Field in member order.
template <class T>
struct ModelDescription;

template <class T>
concept DescribedModel = requires {
    ModelDescription<T>::Fields;
};

} // namespace rl
