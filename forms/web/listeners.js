// A DOM listener that hands its event to the back end's slot.
Module["quillopListener"] = function (slot) {
  return function (event) { Module["quillopDispatch"](slot, event); };
};
