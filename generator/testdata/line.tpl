<COMPONENT CLASS="TLine"><span>line</span></COMPONENT>
