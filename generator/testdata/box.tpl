<COMPONENT CLASS="TBox"><span>box</span></COMPONENT>
