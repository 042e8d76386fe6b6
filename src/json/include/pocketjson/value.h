// pocketjson::Value: the one JSON value of every native library. A value is a
// tag and one 8-byte payload; strings, objects and arrays live in reference-
// counted containers that copies share until a detaching operation writes
// through them (operator[], setString, assignment of a vector); push_back,
// insert, erase and clear change the shared container in place.
// Counts are plain integers: a value and everything sharing its containers
// belong to one thread at a time. JSON crosses library boundaries as text only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "pocketjson/node_pool.h"

namespace pocketjson {

// Container tags are exactly those with a bit in 0x70.
enum class Type : int32_t {
  Null = 0,
  Boolean = 1,
  Integer = 2,
  Double = 4,
  String = 16,
  Object = 32,
  Array = 64,
};

// Option bits of the writer: 0x80 pretty; bits 0-1 indent unit (1 four blanks,
// 2 a tab, 0 or 3 two blanks); 0x04 CR LF line breaks. Other bits are ignored.
struct SerializeOption {
  uint32_t value;
  constexpr SerializeOption(uint32_t v = 0) noexcept : value(v) {}
  constexpr operator uint32_t() const noexcept { return value; }
};

// Option bits of the reader: 0x01 accept a trailing comma, 0x02 do not look
// at the text after the top-level value. Other bits are ignored.
struct ParseOption {
  uint32_t value;
  constexpr ParseOption(uint32_t v = 0) noexcept : value(v) {}
  constexpr operator uint32_t() const noexcept { return value; }
};

// One double with the shared text conversions; both are independent of the
// process locale ('.' is always the decimal point).
class Double {
public:
  explicit Double(double v) noexcept : value(v) {}
  // "0.0" for either zero, "nan"/"inf"/"-inf" (and false) for non-finite
  // numbers, otherwise the "%.17g" form.
  bool toString(std::back_insert_iterator<std::string> out) const;
  // strtod of the whole text; *consumedAll (may be null) tells whether the
  // conversion used every byte up to the terminating NUL.
  static double strToDouble(char const* text, bool* consumedAll);

  double value;
};

class Value {
public:
  struct AbstractContainer {
    virtual ~AbstractContainer() = default;
    static void* operator new(std::size_t bytes) { return detail::poolAllocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept {
      detail::poolFree(block, bytes);
    }
    int32_t count = 1;
  };
  template <class T>
  struct Container final : AbstractContainer {
    Container() = default;
    explicit Container(T const& v) : value(v) {}
    explicit Container(T&& v) : value(std::move(v)) {}
    T value;
  };
  using ObjectType = std::map<std::string, Value, std::less<std::string>,
                              detail::PoolAllocator<std::pair<std::string const, Value>>>;
  using ArrayType = std::vector<Value>;

  Value() noexcept : m_type(Type::Null), m_int(0) {}
  Value(Type const& type);
  Value(char const* text);
  Value(std::string const& text);
  Value(std::string&& text);
  Value(bool b) noexcept : m_type(Type::Boolean), m_int(0) { m_bool = b; }
  Value(int i) noexcept : m_type(Type::Integer), m_int(i) {}
  Value(unsigned int i) noexcept : m_type(Type::Integer), m_int(i) {}
  Value(long i) noexcept : m_type(Type::Integer), m_int(i) {}
  Value(long long i) noexcept : m_type(Type::Integer), m_int(i) {}
  // Magnitudes above the signed 64-bit range become doubles.
  Value(unsigned long i) noexcept { setUnsigned(i); }
  Value(unsigned long long i) noexcept { setUnsigned(i); }
  Value(double d) noexcept : m_type(Type::Double), m_double(d) {}
  Value(std::vector<Value> const& elements);
  Value(Value const& other) noexcept : m_type(other.m_type), m_int(other.m_int) {
    if (holdsContainer()) ++m_container->count;
  }
  Value(Value&& other) noexcept : m_type(other.m_type), m_int(other.m_int) {
    other.m_type = Type::Null;
    other.m_int = 0;
  }
  ~Value() { release(); }

  Value& operator=(bool b);
  Value& operator=(int i);
  Value& operator=(unsigned int i);
  Value& operator=(long i);
  Value& operator=(long long i);
  Value& operator=(unsigned long i);
  Value& operator=(unsigned long long i);
  Value& operator=(double d);
  Value& operator=(char const* text);
  Value& operator=(std::string const& text);
  Value& operator=(Value const& other);
  Value& operator=(Value&& other) noexcept;
  Value& operator=(std::vector<Value> const& elements);

  // Tag and tests.
  Type type() const noexcept { return m_type; }
  bool isNull() const noexcept { return m_type == Type::Null; }
  bool isBool() const noexcept { return m_type == Type::Boolean; }
  bool isInt() const noexcept { return m_type == Type::Integer; }
  bool isDouble() const noexcept { return m_type == Type::Double; }
  bool isString() const noexcept { return m_type == Type::String; }
  bool isObject() const noexcept { return m_type == Type::Object; }
  bool isArray() const noexcept { return m_type == Type::Array; }
  bool isNumber() const noexcept { return m_type == Type::Integer || m_type == Type::Double; }

  // Changes the tag, discarding the content; no effect when already `type`.
  void setType(Type const& type);
  void setString(std::string const& text);
  void setString(std::string&& text);

  std::size_t size() const noexcept;
  bool empty() const noexcept;

  // Conversions answer `def` whenever the value cannot be converted exactly.
  bool toBool(bool const& def = false) const;
  int toInt(int const& def = 0) const;
  unsigned int toUInt(unsigned int const& def = 0) const;
  unsigned int toUnsigned(unsigned int const& def = 0) const { return toUInt(def); }
  // The device libraries' reading of an unsigned member: an integer above 0
  // gives its low 32 bits, 0 and negative integers the default; booleans,
  // doubles and texts as toUInt.
  unsigned int toUIntLow32(unsigned int const& def = 0) const;
  unsigned short toUShort(unsigned short const& def = 0) const;
  unsigned char toUChar(unsigned char const& def = 0) const;
  long long toInt64(long long const& def = 0) const;
  double toDouble(double const& def = 0.0) const;
  std::string toString(std::string const& def = std::string()) const;

  // Read-only walks; neither detaches. Non-objects/non-arrays give an empty one.
  ObjectType const& object() const noexcept;
  ArrayType const& array() const noexcept;

  // Objects. The non-const lookup makes the value an object and detaches it.
  Value& operator[](std::string const& key);
  Value const& operator[](std::string const& key) const;
  Value& operator[](char const* key) { return (*this)[std::string(key)]; }
  Value const& operator[](char const* key) const;
  bool hasKey(std::string const& key) const;
  void insert(std::string const& key, Value const& value);
  void erase(std::string const& key);
  void merge(Value const& other);

  // Arrays. The non-const lookup makes the value an array, detaches it and
  // grows it with nulls up to the index.
  Value& operator[](unsigned long const& index);
  Value const& operator[](unsigned long const& index) const;
  // Any other integer type, so that v[0] and v[i] with an int or unsigned i
  // are not ambiguous; negative indexes name no element.
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  Value& operator[](I index) {
    return (*this)[static_cast<unsigned long>(index)];
  }
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  Value const& operator[](I index) const {
    if constexpr (std::is_signed_v<I>) {
      if (index < 0) return s_null();
    }
    return (*this)[static_cast<unsigned long>(index)];
  }
  void push_back(Value const& value);
  void push_back(Value&& value);

  void clear();

  bool operator==(Value const& other) const;

  // An equal value sharing no container with this one, for a value that must
  // outlive or leave the thread of the values it was read from. Copies the
  // containers as they are (no key is compared again), at any depth.
  Value clone() const;

  // Writes the value as JSON text (see serializer.h). On failure `error`
  // (may be null) receives the reason and the text written so far is returned.
  std::string serialize(SerializeOption const& option, std::string* error = nullptr) const;

  // One shared, never changed null value: the answer of lookups that find nothing.
  static Value const& s_null();

  // Drops one count of the container (deleting it at 0); the tag stays.
  void release() noexcept {
    if (holdsContainer() && m_container) {
      if (--m_container->count == 0) destroy(m_container, m_type);
      m_container = nullptr;
    }
  }

private:
  friend class Parser;
  friend class Serializer;
  bool holdsContainer() const noexcept { return (static_cast<int32_t>(m_type) & 0x70) != 0; }
  template <class T>
  T& content() const noexcept { return static_cast<Container<T>*>(m_container)->value; }
  std::string& stringRef() const noexcept { return content<std::string>(); }
  ObjectType& mapRef() const noexcept { return content<ObjectType>(); }
  ArrayType& vectorRef() const noexcept { return content<ArrayType>(); }
  void detachObject();
  void detachArray();
  void setUnsigned(unsigned long long i) noexcept;
  static void destroy(AbstractContainer* container, Type type) noexcept;

  Type m_type;
  union {
    bool m_bool;
    int64_t m_int;
    double m_double;
    AbstractContainer* m_container;
  };
};

}  // namespace pocketjson
