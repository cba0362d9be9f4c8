/*
 * Presents a database's properties as one list: built-in ones computed from the connection come
 * first, then the rows of MSysProperties. The list is filled on first use and kept until Delete or
 * Refresh clears the loaded flag. Changes are converted and written to the file before the copy in
 * memory follows, so an exception on the way leaves that copy as it was.
 */
#include "dao/property.h"

#include "dao/connection.h"
#include "dao/convert.h"
#include "dao/errors.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

constexpr const char* kCollection = "Properties";

std::unique_ptr<Property> BuiltIn(std::string name, int type, Value value) {
  auto p = std::make_unique<Property>(std::move(name), type, std::move(value));
  return p;
}

}  // namespace

Property::Property(std::string name, int type, dao::Value value)
    : name_(std::move(name)), type_(type), value_(std::move(value)) {}

void Property::SetValue(dao::Value value) {
  if (built_in_)
    throw InvalidOperation("vlastnosť " + name_ + " sa nedá zmeniť");
  dao::Value converted = ConvertForField(std::move(value), FieldTarget{"MSysProperties", name_, type_, 0});
  if (connection_) {
    connection_->CommitImplicit();
    Statement s(*connection_, "UPDATE \"MSysProperties\" SET \"Value\" = ? WHERE \"Name\" = ?");
    s.Bind(1, converted);
    s.Bind(2, dao::Value(name_));
    s.Step();
  }
  // Reached only when the write did not throw. A property that is not appended yet has no
  // connection_ and changes here alone.
  value_ = std::move(converted);
}

void Properties::Load() {
  if (loaded_)
    return;
  Connection& c = *connection_;
  c.Handle();
  items_.clear();
  items_.push_back(BuiltIn("Name", dbText, Value(c.Path())));
  items_.push_back(BuiltIn("Connect", dbText, Value("")));
  items_.push_back(BuiltIn("Transactions", dbBoolean, Value(true)));
  items_.push_back(BuiltIn("Updatable", dbBoolean, Value(!c.ReadOnly())));
  items_.push_back(BuiltIn("CollatingOrder", dbLong, Value(static_cast<int32_t>(c.Language()))));
  items_.push_back(BuiltIn("Version", dbText, Value("4.0")));
  // Runs before the user's rows are added, so the mark that blocks SetValue and Delete falls on
  // the built-in items alone.
  for (auto& p : items_)
    p->built_in_ = true;
  // The order by rowid fixes the indices: the built-in items take 0 to 5, the first stored row 6.
  Statement s(c, "SELECT \"Name\", \"Type\", \"Value\" FROM \"MSysProperties\" ORDER BY rowid");
  while (s.Step()) {
    const int type = static_cast<int>(s.Int(1));
    auto p = std::make_unique<Property>(s.Text(0), type, s.Column(2, type));
    p->connection_ = connection_;
    items_.push_back(std::move(p));
  }
  // Set last, so a load that throws midway starts again from an empty list on the next call.
  loaded_ = true;
}

int Properties::Count() {
  Load();
  return static_cast<int>(items_.size());
}

Property& Properties::Item(int index) {
  Load();
  if (index < 0 || index >= static_cast<int>(items_.size()))
    throw ItemNotFound(kCollection, std::to_string(index));
  return *items_[static_cast<std::size_t>(index)];
}

Property& Properties::Item(std::string_view name) {
  Load();
  for (auto& p : items_) {
    if (text::EqualsNoCase(p->Name(), name))
      return *p;
  }
  throw ItemNotFound(kCollection, name);
}

void Properties::Append(std::unique_ptr<Property> property) {
  Load();
  if (property->Name().empty())
    throw InvalidName(property->Name());
  for (auto& p : items_) {
    if (text::EqualsNoCase(p->Name(), property->Name()))
      throw ItemExists(kCollection, property->Name());
  }
  Value value = ConvertForField(property->Value(),
                                FieldTarget{"MSysProperties", property->Name(), property->Type(), 0});
  connection_->CommitImplicit();
  Statement s(*connection_,
              "INSERT INTO \"MSysProperties\" (\"Name\", \"Type\", \"Value\") VALUES (?, ?, ?)");
  s.Bind(1, Value(property->Name()));
  s.Bind(2, Value(static_cast<int32_t>(property->Type())));
  s.Bind(3, value);
  s.Step();
  property->value_ = std::move(value);
  // From here on SetValue also updates the stored row.
  property->connection_ = connection_;
  items_.push_back(std::move(property));
}

void Properties::Delete(std::string_view name) {
  Property& p = Item(name);
  if (p.built_in_)
    throw InvalidOperation("vlastnosť " + p.Name() + " sa nedá zmazať");
  connection_->CommitImplicit();
  Statement s(*connection_, "DELETE FROM \"MSysProperties\" WHERE \"Name\" = ?");
  // Binds the stored spelling, since Item matched the caller's name without regard to case.
  s.Bind(1, Value(p.Name()));
  s.Step();
  // The next Load destroys the old items, so references obtained from Item do not outlive it.
  loaded_ = false;
}

void Properties::Refresh() {
  loaded_ = false;
  Load();
}

}  // namespace halv::dao
