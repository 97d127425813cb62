#pragma once
// The emit-on-change write shared by the observable model objects: a QObject with one change signal
// per observed field derives from `ObservedFields<Itself>` and writes each field through `assign`, so
// a write that leaves the value as it was emits nothing.

#include <QObject>

#include <type_traits>
#include <utility>

namespace ravlen {

template <class Owner> class ObservedFields {
protected:
    // Stores `value` in `field` and emits `changed` when the two differ; true when the field changed.
    template <class Field, class Value> bool assign(Field& field, Value&& value, void (Owner::*changed)()) {
        static_assert(std::is_base_of_v<QObject, Owner>);
        if (field == value)
            return false;
        field = std::forward<Value>(value);
        emit(static_cast<Owner*>(this)->*changed)();
        return true;
    }
};

} // namespace ravlen
