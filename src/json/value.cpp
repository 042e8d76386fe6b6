/*
 * Implements Value, a type tag with one payload slot: a bool, an int64, a double, or a pointer to
 * a counted container for strings, objects and arrays. Copies share the container and raise its
 * count; writable operator[] first splits off a private one, level by level as a path is followed.
 * Replacing content follows a fixed order: build or count the new container, release the old one,
 * then set tag and payload. Conversions hand back the caller's default when the content does not
 * fit. Freeing, cloning and comparing use explicit lists, so that deep trees do not exhaust the
 * call stack.
 */
#include "pocketjson/value.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdexcept>
#include <utility>

#include "pocketjson/serializer.h"
#include "double_format.h"
#include "string_sink.h"

namespace pocketjson {

namespace {

using ObjectContainer = Value::Container<Value::ObjectType>;
using ArrayContainer = Value::Container<Value::ArrayType>;
using StringContainer = Value::Container<std::string>;

// A Type can carry a number outside its enumerators, for instance after a cast; setType turns such
// a tag into Null.
bool knownType(Type t) {
  switch (t) {
    case Type::Null:
    case Type::Boolean:
    case Type::Integer:
    case Type::Double:
    case Type::String:
    case Type::Object:
    case Type::Array:
      return true;
  }
  return false;
}

// Freeing a deeply nested value recursively would run one destructor frame
// per level. Past this many nested frees on a thread, containers are queued
// and freed by the outermost call instead, so any depth is safe.
constexpr int kMaxFreeDepth = 64;

// The queue lives on the stack of the outermost free; the thread-locals are
// trivial so they stay usable while a thread's other objects are torn down.
thread_local int t_freeDepth = 0;
// Set only while an outermost destroy() runs on this thread, because it points to that call's
// local vector.
thread_local std::vector<Value::AbstractContainer*>* t_freeQueue = nullptr;

// "C" numeric conventions for every text conversion, whatever the process locale.
locale_t cLocale() {
  // Created on first use and kept for the life of the process, so the conversions can use it at
  // any time.
  static locale_t const loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// strtoll with base 0 over the whole text; false when it stops early.
bool wholeInteger(std::string const& text, long long& out) {
  char const* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // Base 0 follows the prefix: "0x10" gives 16 and "010" gives 8.
  long long v = strtoll_l(begin, &end, 0, cLocale());
  // Measured against size(), so "12abc" fails and so does text that goes on after an embedded NUL.
  // Empty text ends where it begins and counts as whole, with the value 0.
  if (end != begin + text.size()) return false;
  out = v;
  return true;
}

// Rounded half away from zero and range-checked before conversion.
template <class T>
bool roundedDouble(double d, double lo, double hi, T& out) {
  double r = std::round(d);
  // Phrased positively so that nan, for which both comparisons are false, is refused too.
  // Converting an out-of-range double to an integer would be undefined.
  if (!(r >= lo && r <= hi)) return false;
  out = static_cast<T>(r);
  return true;
}

// Compares while still in long long, which holds even the bound UINT_MAX, and leaves `out`
// untouched on failure.
template <class T>
bool integerInRange(long long v, long long lo, long long hi, T& out) {
  if (v < lo || v > hi) return false;
  out = static_cast<T>(v);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Double

double Double::strToDouble(char const* text, bool* consumedAll) {
  if (text == nullptr) {
    if (consumedAll) *consumedAll = false;
    return 0.0;
  }
  std::size_t length = std::strlen(text);
  double value = 0.0;
  // Plain decimal texts (all the reader ever passes) take the fast,
  // locale-free path; it gives the same correctly rounded result as strtod.
  auto [ptr, ec] = std::from_chars(text, text + length, value);
  // "1e999" is read to its end but reported as out of range, so it falls through to strtod, which
  // gives infinity.
  if (ec == std::errc() && ptr == text + length) {
    if (consumedAll) *consumedAll = true;
    return value;
  }
  // Everything else (leading blanks, '+', hex, overflow and underflow) goes
  // through strtod itself with '.' as decimal point.
  char* end = nullptr;
  value = strtod_l(text, &end, cLocale());
  if (consumedAll) *consumedAll = (end == text + length);
  return value;
}

// Appends a text in each case, but returns false for nan and the infinities, which have no JSON
// form.
bool Double::toString(std::back_insert_iterator<std::string> out) const {
  std::string& s = detail::StringSink::of(out);
  if (value == 0.0) {
    s.append("0.0");
    return true;
  }
  if (std::isnan(value)) {
    s.append("nan");
    return false;
  }
  if (std::isinf(value)) {
    s.append(value > 0 ? "inf" : "-inf");
    return false;
  }
  char buf[40];
  s.append(buf, detail::formatDouble17(value, buf));
  return true;
}

// ---------------------------------------------------------------- lifetime

void Value::destroy(AbstractContainer* container, Type type) noexcept {
  // A string holds no further Values, so deleting it cannot nest and needs no depth count.
  if (type == Type::String) {
    delete container;
    return;
  }
  if (t_freeDepth >= kMaxFreeDepth && t_freeQueue) {
    try {
      t_freeQueue->push_back(container);
      return;
    } catch (...) {
      // No memory for the queue: free it in place instead.
    }
  }
  // Called from within another free: the count rises around the delete, so the destructors below
  // see how deep they are.
  if (t_freeDepth > 0) {
    ++t_freeDepth;
    delete container;
    --t_freeDepth;
    return;
  }
  std::vector<AbstractContainer*> queue;
  // Published before the delete, because nested calls look for the queue as soon as the depth
  // reaches kMaxFreeDepth.
  t_freeQueue = &queue;
  t_freeDepth = 1;
  delete container;
  while (!queue.empty()) {
    // Taken off the queue before it is deleted, since the delete may push more containers and
    // reallocate the vector. The depth is back at 1 here, so each queued container may again nest
    // up to the limit before its own descendants are queued.
    AbstractContainer* next = queue.back();
    queue.pop_back();
    delete next;
  }
  // Both are reset before the local queue goes away; a later free on this thread must start as
  // outermost again.
  t_freeDepth = 0;
  t_freeQueue = nullptr;
}

// Starts as a valid Null, which setType then replaces by an empty value of the wanted type.
Value::Value(Type const& type) : m_type(Type::Null), m_int(0) { setType(type); }

Value::Value(char const* text) : m_type(Type::String), m_int(0) {
  // A null pointer becomes the empty string, as std::string cannot be built from one.
  m_container = new StringContainer(text ? std::string(text) : std::string());
}

Value::Value(std::string const& text) : m_type(Type::String), m_int(0) {
  m_container = new StringContainer(text);
}

Value::Value(std::string&& text) : m_type(Type::String), m_int(0) {
  m_container = new StringContainer(std::move(text));
}

Value::Value(std::vector<Value> const& elements) : m_type(Type::Array), m_int(0) {
  m_container = new ArrayContainer(elements);
}

// Integers are stored as int64, so anything above INT64_MAX becomes a double and may lose digits:
// 18446744073709551615 turns into 18446744073709551616.0.
void Value::setUnsigned(unsigned long long i) noexcept {
  if (i > static_cast<unsigned long long>(INT64_MAX)) {
    m_type = Type::Double;
    m_double = static_cast<double>(i);
  } else {
    m_type = Type::Integer;
    m_int = static_cast<int64_t>(i);
  }
}

// ---------------------------------------------------------------- assignment

Value& Value::operator=(bool b) {
  release();
  m_type = Type::Boolean;
  // Clears the whole slot first, since copies and swaps carry the payload through m_int and not
  // just through the bool.
  m_int = 0;
  m_bool = b;
  return *this;
}

Value& Value::operator=(int i) { return *this = static_cast<long long>(i); }
Value& Value::operator=(unsigned int i) { return *this = static_cast<long long>(i); }
Value& Value::operator=(long i) { return *this = static_cast<long long>(i); }

Value& Value::operator=(long long i) {
  release();
  m_type = Type::Integer;
  m_int = i;
  return *this;
}

// Goes through unsigned long long, not long long, so that values above INT64_MAX become doubles
// and not negative integers.
Value& Value::operator=(unsigned long i) { return *this = static_cast<unsigned long long>(i); }

Value& Value::operator=(unsigned long long i) {
  release();
  setUnsigned(i);
  return *this;
}

Value& Value::operator=(double d) {
  release();
  m_type = Type::Double;
  m_double = d;
  return *this;
}

Value& Value::operator=(char const* text) {
  setString(text ? std::string(text) : std::string());
  return *this;
}

Value& Value::operator=(std::string const& text) {
  setString(text);
  return *this;
}

Value& Value::operator=(Value const& other) {
  if (this == &other) return *this;
  // Take the new count before dropping the old one: `other` may live inside
  // the container this value is about to release.
  if (other.holdsContainer()) ++other.m_container->count;
  // Both are read before release(), after which `other` itself may be gone. m_int stands for
  // whichever payload the type uses.
  Type type = other.m_type;
  int64_t payload = other.m_int;
  release();
  m_type = type;
  m_int = payload;
  return *this;
}

// Swaps without allocating or touching a count. The old content moves into `other` and lives until
// that is destroyed or reassigned; moving a value onto itself changes nothing.
Value& Value::operator=(Value&& other) noexcept {
  std::swap(m_type, other.m_type);
  std::swap(m_int, other.m_int);
  return *this;
}

Value& Value::operator=(std::vector<Value> const& elements) {
  // The container may be overwritten in place only when no other Value shares it, or the change
  // would show in the copies.
  if (m_type == Type::Array && m_container->count == 1) {
    vectorRef() = elements;
    return *this;
  }
  // Built before release(): `elements` may belong to the content being dropped, and if the
  // allocation throws, the value is still as it was.
  auto* fresh = new ArrayContainer(elements);
  release();
  m_type = Type::Array;
  m_container = fresh;
  return *this;
}

void Value::setString(std::string const& text) {
  // A sole owner keeps its container and may reuse the string's capacity; a shared one is left to
  // the other holders.
  if (m_type == Type::String && m_container->count == 1) {
    stringRef() = text;
    return;
  }
  auto* fresh = new StringContainer(text);
  release();
  m_type = Type::String;
  m_container = fresh;
}

void Value::setString(std::string&& text) {
  if (m_type == Type::String && m_container->count == 1) {
    stringRef() = std::move(text);
    return;
  }
  auto* fresh = new StringContainer(std::move(text));
  release();
  m_type = Type::String;
  m_container = fresh;
}

void Value::setType(Type const& requested) {
  Type type = knownType(requested) ? requested : Type::Null;
  // Keeping the content when the type already matches is what lets operator[], insert and
  // push_back call this each time.
  if (type == m_type) return;
  // Allocated ahead of release(), so a failed allocation leaves the old content in place.
  AbstractContainer* fresh = nullptr;
  switch (type) {
    case Type::String: fresh = new StringContainer(); break;
    case Type::Object: fresh = new ObjectContainer(); break;
    case Type::Array: fresh = new ArrayContainer(); break;
    default: break;
  }
  release();
  m_type = type;
  // Zero bits serve the scalar types as false, 0 and 0.0; for a container the pointer then takes
  // over the slot.
  m_int = 0;
  if (fresh) m_container = fresh;
}

// ---------------------------------------------------------------- size

std::size_t Value::size() const noexcept {
  switch (m_type) {
    case Type::String: return stringRef().size();
    case Type::Object: return mapRef().size();
    case Type::Array: return vectorRef().size();
    default: return 0;
  }
}

bool Value::empty() const noexcept {
  switch (m_type) {
    case Type::String: return stringRef().empty();
    case Type::Object: return mapRef().empty();
    case Type::Array: return vectorRef().empty();
    default: return true;
  }
}

// ---------------------------------------------------------------- conversions

bool Value::toBool(bool const& def) const {
  switch (m_type) {
    case Type::Boolean: return m_bool;
    case Type::Integer: return m_int != 0;
    case Type::Double: return m_double != 0.0;
    // Just the exact text "true" counts; "1" or "TRUE" gives false, not the default.
    case Type::String: return stringRef() == "true";
    default: return def;
  }
}

int Value::toInt(int const& def) const {
  int out = def;
  long long v = 0;
  switch (m_type) {
    case Type::Boolean: return m_bool ? 1 : 0;
    case Type::Integer: return integerInRange(m_int, INT_MIN, INT_MAX, out) ? out : def;
    case Type::Double:
      // The range applies after rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
      // becomes 2147483648 and gives def.
      return roundedDouble(m_double, -2147483648.0, 2147483647.0, out) ? out : def;
    case Type::String:
      // Text must be an integer as a whole, so "3.7" stops at the point and gives def, while the
      // double 3.7 gives 4. The range check relies on v, which wholeInteger sets only on success.
      return wholeInteger(stringRef(), v) && integerInRange(v, INT_MIN, INT_MAX, out) ? out : def;
    default: return def;
  }
}

unsigned int Value::toUInt(unsigned int const& def) const {
  unsigned int out = def;
  long long v = 0;
  switch (m_type) {
    case Type::Boolean: return m_bool ? 1u : 0u;
    case Type::Integer: return integerInRange(m_int, 0, UINT_MAX, out) ? out : def;
    case Type::Double: return roundedDouble(m_double, 0.0, 4294967295.0, out) ? out : def;
    case Type::String:
      return wholeInteger(stringRef(), v) && integerInRange(v, 0, UINT_MAX, out) ? out : def;
    default: return def;
  }
}

unsigned int Value::toUIntLow32(unsigned int const& def) const {
  // Positive integers are cut to their low 32 bits instead of being refused: 4294967297, which is
  // 2^32 + 1, gives 1 here and def in toUInt.
  if (m_type == Type::Integer) return m_int > 0 ? static_cast<unsigned int>(m_int & 0xFFFFFFFFLL) : def;
  return toUInt(def);
}

unsigned char Value::toUChar(unsigned char const& def) const {
  unsigned char out = def;
  long long v = 0;
  switch (m_type) {
    case Type::Boolean: return m_bool ? 1 : 0;
    case Type::Integer: return integerInRange(m_int, 0, UCHAR_MAX, out) ? out : def;
    // -0.4 rounds to -0.0, which passes the lower bound and gives 0; 255.5 rounds to 256 and gives
    // def.
    case Type::Double: return roundedDouble(m_double, 0.0, 255.0, out) ? out : def;
    case Type::String:
      return wholeInteger(stringRef(), v) && integerInRange(v, 0, UCHAR_MAX, out) ? out : def;
    default: return def;
  }
}

unsigned short Value::toUShort(unsigned short const& def) const {
  unsigned short out = def;
  long long v = 0;
  switch (m_type) {
    case Type::Boolean: return m_bool ? 1 : 0;
    // Too large a number gives def and is not cut down: 70000 does not turn into 4464.
    case Type::Integer: return integerInRange(m_int, 0, USHRT_MAX, out) ? out : def;
    case Type::Double: return roundedDouble(m_double, 0.0, 65535.0, out) ? out : def;
    case Type::String:
      return wholeInteger(stringRef(), v) && integerInRange(v, 0, USHRT_MAX, out) ? out : def;
    default: return def;
  }
}

long long Value::toInt64(long long const& def) const {
  long long v = 0;
  switch (m_type) {
    case Type::Boolean: return m_bool ? 1 : 0;
    case Type::Integer: return m_int;
    case Type::Double: {
      double r = std::round(m_double);
      // [-2^63, 2^63): the upper bound itself does not fit.
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return def;
      return static_cast<long long>(r);
    }
    case Type::String: return wholeInteger(stringRef(), v) ? v : def;
    default: return def;
  }
}

double Value::toDouble(double const& def) const {
  switch (m_type) {
    case Type::Boolean: return m_bool ? 1.0 : 0.0;
    // Exact up to 2^53; beyond that neighbours merge, as 9007199254740993 becomes
    // 9007199254740992.
    case Type::Integer: return static_cast<double>(m_int);
    case Type::Double: return m_double;
    case Type::String: {
      std::string const& s = stringRef();
      // A NUL inside the text would end the conversion early: not the whole text.
      if (std::memchr(s.data(), '\0', s.size())) return def;
      bool whole = false;
      double d = Double::strToDouble(s.c_str(), &whole);
      return whole ? d : def;
    }
    default: return def;
  }
}

std::string Value::toString(std::string const& def) const {
  switch (m_type) {
    case Type::Boolean: return m_bool ? "true" : "false";
    case Type::Integer: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, m_int);
      return std::string(buf, r.ptr);
    }
    case Type::Double: {
      std::string s;
      // The result is ignored on purpose of the text alone: nan and the infinities come back as
      // "nan", "inf" or "-inf", where serialize would fail.
      Double(m_double).toString(std::back_inserter(s));
      return s;
    }
    case Type::String: return stringRef();
    default: return def;
  }
}

// ---------------------------------------------------------------- walking

Value::ObjectType const& Value::object() const noexcept {
  // Other types share one static empty map, so callers can loop over the result without checking
  // the type.
  static ObjectType const empty;
  return m_type == Type::Object ? mapRef() : empty;
}

Value::ArrayType const& Value::array() const noexcept {
  static ArrayType const empty;
  return m_type == Type::Array ? vectorRef() : empty;
}

// The target of failed const lookups. Looking up a key or index in it yields it again, so a chain
// such as v["a"]["b"] on a const value ends in Null when "a" is missing.
Value const& Value::s_null() {
  static Value const null;
  return null;
}

// ---------------------------------------------------------------- objects

Value Value::clone() const {
  // For [[1]] the result first shares the outer array. Copying that array makes the inner one
  // shared by both trees, so it is queued and copied in turn; the 1 is no container and ends the
  // work.
  Value result(*this);
  // A work list instead of recursion: values built in code may nest deeper
  // than any stack. Each pending value still shares its container with the
  // source; it gets a fresh one whose members share in turn, until none does.
  std::vector<Value*> pending{&result};
  while (!pending.empty()) {
    Value* value = pending.back();
    pending.pop_back();
    if (!value->holdsContainer() || !value->m_container) continue;
    AbstractContainer* fresh = nullptr;
    switch (value->m_type) {
      case Type::String: fresh = new StringContainer(value->stringRef()); break;
      case Type::Object: fresh = new ObjectContainer(value->mapRef()); break;
      default: fresh = new ArrayContainer(value->vectorRef()); break;
    }
    // The source still holds its count, so this never frees the container.
    --value->m_container->count;
    value->m_container = fresh;
    // The queued pointers lead into the fresh container, which is not resized afterwards, so they
    // stay valid until they are popped.
    if (value->m_type == Type::Object) {
      for (auto& member : value->mapRef())
        if (member.second.holdsContainer()) pending.push_back(&member.second);
    } else if (value->m_type == Type::Array) {
      for (auto& element : value->vectorRef())
        if (element.holdsContainer()) pending.push_back(&element);
    }
  }
  return result;
}

// Needs a value that is already an Object. The copied map still shares its members' containers, so
// one level is copied here and deeper ones split when operator[] reaches them. With a count above
// 1, the decrement cannot reach zero.
void Value::detachObject() {
  if (m_container->count > 1) {
    auto* fresh = new ObjectContainer(mapRef());
    --m_container->count;
    m_container = fresh;
  }
}

void Value::detachArray() {
  if (m_container->count > 1) {
    auto* fresh = new ArrayContainer(vectorRef());
    --m_container->count;
    m_container = fresh;
  }
}

Value& Value::operator[](std::string const& key) {
  // A value of another type loses its content and becomes an empty object; a missing key is then
  // added as Null.
  setType(Type::Object);
  detachObject();
  return mapRef()[key];
}

Value const& Value::operator[](std::string const& key) const {
  // Reading adds no member: a wrong type or a missing key both lead to the shared Null.
  if (m_type != Type::Object) return s_null();
  auto const& map = mapRef();
  auto it = map.find(key);
  return it == map.end() ? s_null() : it->second;
}

Value const& Value::operator[](char const* key) const {
  return (*this)[std::string(key ? key : "")];
}

bool Value::hasKey(std::string const& key) const {
  return m_type == Type::Object && mapRef().count(key) != 0;
}

void Value::insert(std::string const& key, Value const& value) {
  if (&value == this) return;
  Value copy(value);  // `value` may live inside the content setType drops
  setType(Type::Object);
  // An existing member wins: inserting a key a second time leaves the first value, whereas
  // assigning through operator[] replaces it.
  mapRef().try_emplace(key, std::move(copy));
}

void Value::erase(std::string const& key) {
  if (m_type == Type::Object) mapRef().erase(key);
}

void Value::merge(Value const& other) {
  // Returning here leaves this value's type and content alone; past this point a non-object would
  // be turned into an object.
  if (other.m_type != Type::Object || other.mapRef().empty()) return;
  // Holding our own count keeps the source intact while operator[] detaches.
  Value source(other);
  // Works on the top level only: merging {"a":{"y":2}} into {"a":{"x":1}} gives {"a":{"y":2}}, as
  // the nested object is replaced whole.
  for (auto const& [key, member] : source.mapRef()) (*this)[key] = member;
}

// ---------------------------------------------------------------- arrays

Value& Value::operator[](unsigned long const& index) {
  setType(Type::Array);
  detachArray();
  auto& vec = vectorRef();
  if (index >= vec.size()) {
    // Checked before the resize, because index + 1 would wrap to 0 for the largest index.
    if (index >= vec.max_size()) throw std::length_error("pocketjson::Value index too large");
    // The gap is filled with Nulls, so writing index 3 of an empty array makes it four elements
    // long.
    vec.resize(index + 1);
  }
  return vec[index];
}

Value const& Value::operator[](unsigned long const& index) const {
  if (m_type != Type::Array) return s_null();
  auto const& vec = vectorRef();
  return index < vec.size() ? vec[index] : s_null();
}

void Value::push_back(Value const& value) {
  if (&value == this) return;
  Value copy(value);  // `value` may live inside the content setType drops
  setType(Type::Array);
  vectorRef().push_back(std::move(copy));
}

void Value::push_back(Value&& value) {
  if (&value == this) return;
  // Moved out first for the same reason as in the copying form: setType may free the place where
  // `value` lives.
  Value moved(std::move(value));
  setType(Type::Array);
  vectorRef().push_back(std::move(moved));
}

// ---------------------------------------------------------------- other

void Value::clear() {
  // Keeps the type: a string, object or array stays one but empty, and scalars become false, 0 or
  // 0.0.
  switch (m_type) {
    case Type::String: stringRef().clear(); break;
    case Type::Object: mapRef().clear(); break;
    case Type::Array: vectorRef().clear(); break;
    default: m_int = 0; break;
  }
}

bool Value::operator==(Value const& other) const {
  // Types are not converted, so the integer 1 and the double 1.0 differ.
  if (m_type != other.m_type) return false;
  switch (m_type) {
    case Type::Null: return true;
    case Type::Boolean: return m_bool == other.m_bool;
    case Type::Integer: return m_int == other.m_int;
    case Type::Double: return m_double == other.m_double;
    case Type::String: return stringRef() == other.stringRef();
    default: break;
  }
  // Walks both trees with an explicit stack, so deep values cannot exhaust
  // the call stack. The order of comparison does not change the answer.
  std::vector<std::pair<Value const*, Value const*>> todo;
  // Two values sharing one container are still walked, which keeps an array holding nan unequal
  // even to itself.
  todo.emplace_back(this, &other);
  while (!todo.empty()) {
    auto [a, b] = todo.back();
    todo.pop_back();
    if (a->m_type != b->m_type) return false;
    switch (a->m_type) {
      case Type::Null: break;
      case Type::Boolean:
        if (a->m_bool != b->m_bool) return false;
        break;
      case Type::Integer:
        if (a->m_int != b->m_int) return false;
        break;
      case Type::Double:
        if (!(a->m_double == b->m_double)) return false;
        break;
      case Type::String:
        if (a->stringRef() != b->stringRef()) return false;
        break;
      case Type::Object: {
        auto const& ma = a->mapRef();
        auto const& mb = b->mapRef();
        if (ma.size() != mb.size()) return false;
        // Steps through both maps together, relying on their sorted key order. The equal sizes
        // checked above keep ib from running past its end.
        for (auto ia = ma.begin(), ib = mb.begin(); ia != ma.end(); ++ia, ++ib) {
          if (ia->first != ib->first) return false;
          todo.emplace_back(&ia->second, &ib->second);
        }
        break;
      }
      case Type::Array: {
        auto const& va = a->vectorRef();
        auto const& vb = b->vectorRef();
        if (va.size() != vb.size()) return false;
        for (std::size_t i = 0; i < va.size(); ++i) todo.emplace_back(&va[i], &vb[i]);
        break;
      }
    }
  }
  return true;
}

// Returns whatever was written, even after a failure, and drops the bool result: an array of 1 and
// nan gives "[1,". Callers who need to know must pass `error` and test whether it is empty.
std::string Value::serialize(SerializeOption const& option, std::string* error) const {
  std::string out;
  Serializer::serialize(std::back_inserter(out), *this, option, error);
  return out;
}

}  // namespace pocketjson
