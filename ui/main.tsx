import { createRoot } from "react-dom/client";
import { AppRoot } from "./components/AppRoot";
import "./index.css";

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(<AppRoot />);
}
