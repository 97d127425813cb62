#pragma once
// One visitor made of several lambdas, for std::visit over the variants of records.

namespace ravlen {

template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace ravlen
