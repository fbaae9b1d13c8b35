import { useEffect } from "react";
import { invokeCommand } from "../services/invokeCommand";
import logotipoLight from "../assets/logotipo_light.png";
import logotipoDark from "../assets/logotipo_dark.png";
import tessarinCard from "../assets/tessarin-card.png";
import repositoryMark from "../assets/github.png";

export function AppRoot() {
  useEffect(() => {
    const timer = window.setTimeout(() => {
      void invokeCommand("close_splashscreen").catch(() => undefined);
    }, 50);
    return () => window.clearTimeout(timer);
  }, []);
  return (
    <div className="flex h-full flex-col items-center justify-center gap-4 bg-white">
      <img src={logotipoLight} alt="Tessarin" className="h-12 dark:hidden" />
      <img src={logotipoDark} alt="Tessarin" className="hidden h-12 dark:block" />
      <img src={tessarinCard} alt="Tessarin Card" className="w-32 opacity-20" />
      <img src={repositoryMark} alt="Github" className="size-6" />
    </div>
  );
}
