<COMPONENT CLASS="TTwice">
<METHOD NAME="Show"><WEBCOMPONENT NAME="Star" CLASS="TStar"/> and <% if true then %><WEBCOMPONENT NAME="Star" CLASS="TStar"/></METHOD>
<WEBCOMPONENT NAME="Line" CLASS="TLine"/>
<% begin <WEBCOMPONENT NAME="Line" CLASS="TLine"/> end; %>
</COMPONENT>
