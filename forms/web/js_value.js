// The JavaScript values the program holds (js_value.h), by handle; freed
// handles are given out again.
var quillopHeld = [];
var quillopFreeHandles = [];
var quillopText = "";
function quillopHold(value) {
  var handle = quillopFreeHandles.length ? quillopFreeHandles.pop() : quillopHeld.length;
  quillopHeld[handle] = value;
  return handle;
}
function quillopRelease(handle) {
  quillopHeld[handle] = undefined;
  quillopFreeHandles.push(handle);
}
// Property and method names by their literal's address, each decoded from
// the program's memory once rather than on every use.
var quillopNames = [];
function quillopName(address) {
  var name = quillopNames[address];
  if (name === undefined) name = quillopNames[address] = UTF8ToString(address);
  return name;
}
function quillopArguments(count, handles) {
  var values = [];
  for (var i = 0; i < count; ++i) values.push(quillopHeld[HEAP32[(handles >> 2) + i]]);
  return values;
}
