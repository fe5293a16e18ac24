// Placeholder: the window host lands with the host work.
namespace hop {}
